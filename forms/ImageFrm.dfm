// The order frame: the preview of one photo as it will be printed and its order options.
object ImageFrm: TImageFrm
  Width = 309
  Height = 176
  Color = $00FFF8F2
  Font.Name = 'Arial'
  Font.Height = -12
  Font.Color = $005E5E5E
  Font.Charset = EASTEUROPE_CHARSET
  object Image1: TImage
    Left = 0
    Top = 0
    Width = 309
    Height = 176
    Cursor = crDefault
    Picture = 'IFrameCard'
  end
  object IPhoto: TImage
    Left = 16
    Top = 13
    Width = 113
    Height = 151
    Cursor = crDefault
  end
  object LFormat: TLabel
    Left = 151
    Top = 16
    Width = 66
    Height = 15
    Caption = 'Format'
  end
  object LPaper: TLabel
    Left = 151
    Top = 38
    Width = 66
    Height = 15
    Caption = 'Papier'
  end
  object LColor: TLabel
    Left = 151
    Top = 60
    Width = 66
    Height = 15
    Caption = 'Odbitka'
  end
  object LCadring: TLabel
    Left = 151
    Top = 82
    Width = 66
    Height = 15
    Caption = 'Kadr'
  end
  object LNameCaption: TLabel
    Left = 151
    Top = 103
    Width = 66
    Height = 15
    Caption = 'Nazwa'
  end
  object LCountCaption: TLabel
    Left = 151
    Top = 124
    Width = 66
    Height = 15
    Caption = 'Ilość'
  end
  object LPriceCaption: TLabel
    Left = 151
    Top = 149
    Width = 66
    Height = 15
    Caption = 'Cena'
  end
  object LName: TLabel
    Left = 199
    Top = 103
    Width = 104
    Height = 15
    AutoSize = False
    EllipsisPosition = epEndEllipsis
    Font.Name = 'Arial'
    Font.Height = -12
    Font.Color = $00A04010
    Font.Style = [fsBold]
  end
  object LPhotoGift: TLabel
    Left = 151
    Top = 11
    Width = 142
    Height = 45
    AutoSize = False
    Alignment = taCenter
    WordWrap = True
    Visible = False
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Color = $00A04010
    Font.Style = [fsBold]
  end
  object CBFormat: TComboBox
    Left = 199
    Top = 13
    Width = 104
    Height = 21
    Style = csDropDownList
    Font.Name = 'Arial'
    Font.Height = -11
    Font.Color = clWindowText
    Items = ('10x15cm', '13x18cm', '15x21cm', '20x30cm', '30x40cm', '30x45cm')
    ItemIndex = 0
    TabOrder = 0
    OnChange = CBFormatChange
  end
  object CBPaper: TComboBox
    Left = 199
    Top = 35
    Width = 104
    Height = 21
    Style = csDropDownList
    Font.Name = 'Arial'
    Font.Height = -11
    Font.Color = clWindowText
    Items = ('matowy', 'błyszczący')
    ItemIndex = 0
    TabOrder = 1
    OnChange = CBPaperChange
  end
  object CBColor: TComboBox
    Left = 199
    Top = 56
    Width = 104
    Height = 21
    Style = csDropDownList
    Font.Name = 'Arial'
    Font.Height = -11
    Font.Color = clWindowText
    Items = ('kolor', 'szarości')
    ItemIndex = 0
    TabOrder = 2
    OnChange = CBColorChange
  end
  object CBCadring: TComboBox
    Left = 199
    Top = 78
    Width = 104
    Height = 21
    Style = csDropDownList
    Font.Name = 'Arial'
    Font.Height = -11
    Font.Color = clWindowText
    Items = ('dopasowane', 'niedopasowane', 'dopas. (ramka)')
    ItemIndex = 0
    TabOrder = 3
    OnChange = CBCadringChange
  end
  object ECount: TEdit
    Left = 199
    Top = 122
    Width = 34
    Height = 21
    ReadOnly = True
    TabOrder = 4
    OnChange = ECountChange
  end
  object UDCount: TUpDown
    Left = 233
    Top = 122
    Width = 16
    Height = 21
    Associate = ECount
    Min = 0
    Max = 100
    Position = 1
    OnChangingEx = UDCountChangingEx
  end
  object EPrice: TEdit
    Left = 199
    Top = 145
    Width = 58
    Height = 21
    ReadOnly = True
    TabOrder = 5
  end
end
