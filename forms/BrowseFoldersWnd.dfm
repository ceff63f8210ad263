// The folder picker: the folder to open, typed or corrected by the user.
object BrowseFoldersWnd: TBrowseFoldersWnd
  Caption = 'Wybierz folder...'
  ClientWidth = 420
  ClientHeight = 132
  BorderStyle = bsToolWindow
  Position = poScreenCenter
  KeyPreview = True
  Color = $00FFF8F2
  Font.Name = 'Arial'
  Font.Height = -13
  Font.Charset = EASTEUROPE_CHARSET
  OnShow = FormShow
  OnKeyDown = FormKeyDown
  object LFolder: TLabel
    Left = 20
    Top = 18
    Width = 58
    Height = 17
    Caption = 'Folder:'
    Transparent = True
  end
  object EFolder: TEdit
    Left = 20
    Top = 38
    Width = 380
    Height = 23
    TabOrder = 0
  end
  object IOK: TImage
    Left = 200
    Top = 86
    Width = 96
    Height = 30
    Cursor = crHandPoint
    Picture = 'IOK'
    OnClick = IOKClick
  end
  object ICancel: TImage
    Left = 304
    Top = 86
    Width = 96
    Height = 30
    Cursor = crHandPoint
    Picture = 'ICancel'
    OnClick = ICancelClick
  end
end
