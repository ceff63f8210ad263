// The crop tool's chooser: the print formats or the photo gifts, and whether to cut the photo.
object FormatsWnd: TFormatsWnd
  Caption = 'Kadrowanie'
  ClientWidth = 420
  ClientHeight = 276
  BorderStyle = bsToolWindow
  FormStyle = fsStayOnTop
  Position = poScreenCenter
  Color = $00FFF8F2
  Font.Name = 'Arial'
  Font.Height = -13
  Font.Charset = EASTEUROPE_CHARSET
  OnShow = FormShow
  OnClose = FormClose
  object StandardFormatsPanel: TPanel
    Align = alTop
    Height = 121
    BevelOuter = bvNone
    Color = $00FFF8F2
    object LStandardFormats: TLabel
      Left = 16
      Top = 14
      Width = 168
      Height = 17
      Caption = 'Formaty standardowe:'
      Transparent = True
      Font.Name = 'Arial'
      Font.Height = -13
      Font.Style = [fsBold]
    end
    object RB1015: TRadioButton
      Left = 24
      Top = 44
      Width = 88
      Height = 22
      Caption = '10x15'
      Checked = True
      TabOrder = 0
      OnClick = RB0913Click
    end
    object RB1318: TRadioButton
      Left = 120
      Top = 44
      Width = 88
      Height = 22
      Caption = '13x18'
      TabOrder = 1
      OnClick = RB0913Click
    end
    object RB1521: TRadioButton
      Left = 216
      Top = 44
      Width = 88
      Height = 22
      Caption = '15x21'
      TabOrder = 2
      OnClick = RB0913Click
    end
    object RB2030: TRadioButton
      Left = 312
      Top = 44
      Width = 88
      Height = 22
      Caption = '20x30'
      TabOrder = 3
      OnClick = RB0913Click
    end
    object RB3040: TRadioButton
      Left = 24
      Top = 80
      Width = 88
      Height = 22
      Caption = '30x40'
      TabOrder = 4
      OnClick = RB0913Click
    end
    object RB3045: TRadioButton
      Left = 120
      Top = 80
      Width = 88
      Height = 22
      Caption = '30x45'
      TabOrder = 5
      OnClick = RB0913Click
    end
  end
  object GiftFormatsPanel: TPanel
    Align = alTop
    Top = 121
    Height = 91
    Visible = False
    BevelOuter = bvNone
    Color = $00FFF8F2
    object LGiftFormats: TLabel
      Left = 16
      Top = 14
      Width = 104
      Height = 17
      Caption = 'Fotogadżety:'
      Transparent = True
      Font.Name = 'Arial'
      Font.Height = -13
      Font.Style = [fsBold]
    end
    object CBGiftTypes: TComboBox
      Left = 16
      Top = 42
      Width = 299
      Height = 24
      Style = csDropDownList
      DropDownCount = 20
      Font.Name = 'Arial'
      Font.Height = -13
      Font.Color = clNavy
      Items = ('KUBEK (140x80mm)', 'KUBEK ZWIERZAK (140x80mm)', 'KUBEK SERCA - ZEWNĘTRZNY (60x80mm)', 'KUBEK SERCA - WKŁADKA (60x80mm)', 'FILIŻANKA (120x55mm)', 'ŚLINIAK (170x160mm)', 'KOSZULKA S (297x210mm)', 'KOSZULKA S (210x297mm)', 'KOSZULKA M (297x210mm)', 'KOSZULKA M (210x297mm)', 'KOSZULKA L (297x210mm)', 'KOSZULKA L (210x297mm)', 'KOSZULKA XL (297x210mm)', 'KOSZULKA XL (210x297mm)', 'KRAWAT (80x80mm)', 'POSZEWKA (297x210mm)', 'POSZEWKA (210x297mm)', 'FARTUSZEK (297x210mm)', 'FARTUSZEK (210x297mm)', 'PUZZLE (295x200mm)', 'PUZZLE (200x295mm)', 'PODKŁADKA POD MYSZ (235x200mm)', 'PODKŁADKA POD MYSZ (200x235mm)', 'MIŚ (60x50mm)', 'ZAJĄCZEK (60x50mm)', 'RAMKA MAGNETYCZNA (70x44mm)', 'RAMKA MAGNETYCZNA (44x70mm)')
      ItemIndex = 0
      TabOrder = 0
      OnSelect = CBGiftTypesSelect
    end
    object BExample: TButton
      Left = 323
      Top = 41
      Width = 81
      Height = 26
      Caption = 'Przykład'
      Enabled = False
      TabOrder = 1
      OnClick = BExampleClick
    end
  end
  object ButtonPanel: TPanel
    Left = 0
    Top = 121
    Width = 420
    Height = 61
    BevelOuter = bvNone
    Color = $00FFF8F2
    object BevelLine: TBevel
      Left = 12
      Top = 2
      Width = 396
      Height = 2
      Shape = bsTopLine
    end
    object CBCrop: TCheckBox
      Left = 16
      Top = 20
      Width = 150
      Height = 22
      Caption = 'Przytnij zdjęcie'
      Checked = True
      TabOrder = 0
    end
    object BOK: TButton
      Left = 232
      Top = 18
      Width = 82
      Height = 27
      Caption = 'OK'
      TabOrder = 1
      OnClick = BOKClick
    end
    object BCancel: TButton
      Left = 322
      Top = 18
      Width = 82
      Height = 27
      Caption = 'Anuluj'
      TabOrder = 2
      OnClick = BCancelClick
    end
  end
end
