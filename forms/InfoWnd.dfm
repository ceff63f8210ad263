// The photo's file data and its comment.
object InfoWnd: TInfoWnd
  Caption = 'Informacje o zdjęciu'
  ClientWidth = 333
  ClientHeight = 278
  BorderStyle = bsToolWindow
  Position = poScreenCenter
  KeyPreview = True
  Color = $00FFF8F2
  Font.Name = 'Arial'
  Font.Height = -13
  Font.Charset = EASTEUROPE_CHARSET
  OnClose = FormClose
  OnKeyDown = FormKeyDown
  object LNameCaption: TLabel
    Left = 16
    Top = 16
    Width = 94
    Height = 17
    Caption = 'Nazwa pliku:'
    Transparent = True
  end
  object LName: TLabel
    Left = 126
    Top = 16
    Width = 190
    Height = 16
    AutoSize = False
    EllipsisPosition = epEndEllipsis
    Transparent = True
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Color = $00A04010
    Font.Style = [fsBold]
  end
  object LDirectoryCaption: TLabel
    Left = 16
    Top = 36
    Width = 137
    Height = 17
    Caption = 'Katalog na dysku::'
    Transparent = True
  end
  object LDirectory: TLabel
    Left = 126
    Top = 36
    Width = 190
    Height = 16
    AutoSize = False
    EllipsisPosition = epEndEllipsis
    Transparent = True
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Color = $00A04010
    Font.Style = [fsBold]
  end
  object LTypeCaption: TLabel
    Left = 16
    Top = 56
    Width = 36
    Height = 17
    Caption = 'Typ:'
    Transparent = True
  end
  object LType: TLabel
    Left = 126
    Top = 56
    Width = 190
    Height = 16
    AutoSize = False
    EllipsisPosition = epEndEllipsis
    Transparent = True
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Color = $00A04010
    Font.Style = [fsBold]
  end
  object LDimensionsCaption: TLabel
    Left = 16
    Top = 76
    Width = 65
    Height = 17
    Caption = 'Wymiary:'
    Transparent = True
  end
  object LDimensions: TLabel
    Left = 126
    Top = 76
    Width = 190
    Height = 16
    AutoSize = False
    EllipsisPosition = epEndEllipsis
    Transparent = True
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Color = $00A04010
    Font.Style = [fsBold]
  end
  object LSizeCaption: TLabel
    Left = 16
    Top = 96
    Width = 108
    Height = 17
    Caption = 'Rozmiar pliku:'
    Transparent = True
  end
  object LSize: TLabel
    Left = 126
    Top = 96
    Width = 190
    Height = 16
    AutoSize = False
    EllipsisPosition = epEndEllipsis
    Transparent = True
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Color = $00A04010
    Font.Style = [fsBold]
  end
  object LLastChangeCaption: TLabel
    Left = 16
    Top = 116
    Width = 123
    Height = 17
    Caption = 'Ostatnie zmiany:'
    Transparent = True
  end
  object LLastChange: TLabel
    Left = 126
    Top = 116
    Width = 190
    Height = 16
    AutoSize = False
    EllipsisPosition = epEndEllipsis
    Transparent = True
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Color = $00A04010
    Font.Style = [fsBold]
  end
  object LCommentCaption: TLabel
    Left = 16
    Top = 144
    Width = 80
    Height = 17
    Caption = 'Komentarz:'
    Transparent = True
  end
  object MComment: TMemo
    Left = 126
    Top = 142
    Width = 190
    Height = 75
    ScrollBars = ssVertical
    TabOrder = 0
  end
  object IOK: TImage
    Left = 117
    Top = 232
    Width = 96
    Height = 30
    Cursor = crHandPoint
    Picture = 'IOK'
    OnClick = IOKClick
  end
  object ICancel: TImage
    Left = 221
    Top = 232
    Width = 96
    Height = 30
    Cursor = crHandPoint
    Picture = 'ICancel'
    OnClick = ICancelClick
  end
end
