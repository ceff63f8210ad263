// The order before it goes to the lab: one order frame per ticked photo, the lists that set an
// option on every photo at once, the total, the pickup location, the comment and the upload.
object SendWnd: TSendWnd
  Caption = 'Wysyłanie zdjęć'
  ClientWidth = 894
  ClientHeight = 560
  Constraints.MinWidth = 781
  Constraints.MinHeight = 600
  Constraints.MaxWidth = 2000
  Constraints.MaxHeight = 1500
  // Shown maximised; centred is where it stays when restored, or where a window manager that
  // cannot maximise leaves it, its caption on the screen.
  Position = poScreenCenter
  KeyPreview = True
  Color = clWhite
  Font.Name = 'Arial'
  Font.Height = -12
  Font.Charset = EASTEUROPE_CHARSET
  OnShow = FormShow
  OnKeyDown = FormKeyDown
  OnCloseQuery = FormCloseQuery
  object IHeader: TImage
    Left = 0
    Top = 0
    Width = 2000
    Height = 85
    Cursor = crDefault
    Picture = 'ISendHeader'
  end
  object LAllPhotos: TLabel
    Left = 12
    Top = 16
    Width = 150
    Height = 16
    Caption = 'Dla wszystkich odbitek:'
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Color = clWhite
    Font.Style = [fsBold]
  end
  object LFormat: TLabel
    Left = 172
    Top = 16
    Width = 46
    Height = 16
    Caption = 'Format:'
    Font.Name = 'Arial'
    Font.Height = -12
    Font.Color = clWhite
  end
  object CBFormat: TComboBox
    Left = 220
    Top = 13
    Width = 86
    Height = 22
    Style = csDropDownList
    Items = ('10x15cm', '13x18cm', '15x21cm', '20x30cm', '30x40cm', '30x45cm')
    ItemIndex = 0
    TabOrder = 0
    OnChange = CBFormatChange
  end
  object LPaper: TLabel
    Left = 316
    Top = 16
    Width = 44
    Height = 16
    Caption = 'Papier:'
    Font.Name = 'Arial'
    Font.Height = -12
    Font.Color = clWhite
  end
  object CBPaper: TComboBox
    Left = 362
    Top = 13
    Width = 92
    Height = 22
    Style = csDropDownList
    Items = ('matowy', 'błyszczący')
    ItemIndex = 0
    TabOrder = 1
    OnChange = CBPaperChange
  end
  object LCadring: TLabel
    Left = 464
    Top = 16
    Width = 34
    Height = 16
    Caption = 'Kadr:'
    Font.Name = 'Arial'
    Font.Height = -12
    Font.Color = clWhite
  end
  object CBCadring: TComboBox
    Left = 500
    Top = 13
    Width = 112
    Height = 22
    Style = csDropDownList
    Items = ('dopasowane', 'niedopasowane', 'dopas. (ramka)')
    ItemIndex = 0
    TabOrder = 2
    OnChange = CBCadringChange
  end
  object LColor: TLabel
    Left = 622
    Top = 16
    Width = 50
    Height = 16
    Caption = 'Odbitka:'
    Font.Name = 'Arial'
    Font.Height = -12
    Font.Color = clWhite
  end
  object CBColor: TComboBox
    Left = 674
    Top = 13
    Width = 84
    Height = 22
    Style = csDropDownList
    Items = ('kolor', 'szarości')
    ItemIndex = 0
    TabOrder = 3
    OnChange = CBColorChange
  end
  object LCount: TLabel
    Left = 768
    Top = 16
    Width = 34
    Height = 16
    Caption = 'Ilość:'
    Font.Name = 'Arial'
    Font.Height = -12
    Font.Color = clWhite
  end
  object ECount: TEdit
    Left = 804
    Top = 13
    Width = 40
    Height = 22
    ReadOnly = True
    TabOrder = 4
  end
  object UDCount: TUpDown
    Left = 844
    Top = 13
    Width = 16
    Height = 22
    Associate = ECount
    Min = 1
    Max = 100
    Position = 1
    OnChangingEx = UDCountChangingEx
  end
  object LPrice: TLabel
    Left = 184
    Top = 55
    Width = 240
    Height = 18
    Caption = 'Cena łącznie: 0,00 zł'
    Font.Name = 'Arial'
    Font.Height = -15
    Font.Color = $00A04010
    Font.Style = [fsBold]
  end
  object LLocation: TLabel
    Left = 430
    Top = 56
    Width = 88
    Height = 16
    Caption = 'M-sce odbioru:'
    Font.Name = 'Arial'
    Font.Height = -12
    Font.Color = $005E5E5E
  end
  object CBLocation: TComboBox
    Left = 520
    Top = 52
    Width = 364
    Height = 22
    Style = csDropDownList
    Items = ('Fotolab Orvelle, ul. Łąkowa 5, 30-001 Kraków')
    ItemIndex = 0
    TabOrder = 5
  end
  object ScrollBox: TScrollBox
    Left = 8
    Top = 88
    Width = 878
    Height = 416
    Anchors = [akLeft, akTop, akRight, akBottom]
    BorderStyle = bsNone
    Color = $00FFF8F2
    HorzScrollBar.Tracking = True
    VertScrollBar.Tracking = True
    TabOrder = 6
    OnResize = ScrollBoxResize
  end
  object IComment: TImage
    Left = 474
    Top = 514
    Width = 132
    Height = 36
    Anchors = [akRight, akBottom]
    Cursor = crHandPoint
    Picture = 'IComment'
    OnClick = ICommentClick
  end
  object IBack: TImage
    Left = 614
    Top = 514
    Width = 132
    Height = 36
    Anchors = [akRight, akBottom]
    Cursor = crHandPoint
    Picture = 'IBack'
    OnClick = IBackClick
  end
  object ISend: TImage
    Left = 754
    Top = 514
    Width = 132
    Height = 36
    Anchors = [akRight, akBottom]
    Cursor = crHandPoint
    Picture = 'ISendOrder'
    OnClick = ISendClick
  end
end
