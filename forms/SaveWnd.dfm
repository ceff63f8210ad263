// Saving the open photo as JPEG: the folder, the file name and the quality.
object SaveWnd: TSaveWnd
  Caption = 'Zapisywanie  obrazu'
  ClientWidth = 366
  ClientHeight = 219
  BorderStyle = bsToolWindow
  Position = poScreenCenter
  KeyPreview = True
  Color = $00FFF8F2
  Font.Name = 'Arial'
  Font.Height = -13
  Font.Charset = EASTEUROPE_CHARSET
  OnClose = FormClose
  OnKeyDown = FormKeyDown
  object LDirectoryCaption: TLabel
    Left = 24
    Top = 18
    Width = 65
    Height = 17
    Caption = 'Katalog:'
    Transparent = True
  end
  object LDirectory: TLabel
    Left = 104
    Top = 18
    Width = 241
    Height = 16
    AutoSize = False
    EllipsisPosition = epEndEllipsis
    Transparent = True
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Color = $00A04010
    Font.Style = [fsBold]
  end
  object LFileCaption: TLabel
    Left = 24
    Top = 48
    Width = 94
    Height = 17
    Caption = 'Nazwa pliku:'
    Transparent = True
  end
  object EFile: TEdit
    Left = 24
    Top = 66
    Width = 321
    Height = 23
    TabOrder = 0
  end
  object LQuality: TLabel
    Left = 285
    Top = 92
    Width = 60
    Height = 16
    AutoSize = False
    Alignment = taRightJustify
    Caption = '80'
    Transparent = True
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Color = $00A04010
    Font.Style = [fsBold]
  end
  object PQuality: TPanel
    Left = 24
    Top = 110
    Width = 321
    Height = 25
    BevelOuter = bvNone
    Color = $00F7F7F7
  end
  object IOK: TImage
    Left = 150
    Top = 173
    Width = 96
    Height = 30
    Cursor = crHandPoint
    Picture = 'IOK'
    OnClick = IOKClick
  end
  object ICancel: TImage
    Left = 254
    Top = 173
    Width = 96
    Height = 30
    Cursor = crHandPoint
    Picture = 'ICancel'
    OnClick = ICancelClick
  end
end
