// A window holding one of every control class the layouts place, with the properties they set:
// the platform tests build it from this description and render it for review.
object ControlGallery: TForm
  Caption = 'Kontrolki'
  BorderStyle = bsToolWindow
  ClientWidth = 560
  ClientHeight = 400
  Color = $00FFF8F2
  Position = poScreenCenter
  KeyPreview = True
  Font.Name = 'Arial'
  Font.Height = -13
  Font.Charset = EASTEUROPE_CHARSET
  object LHeading: TLabel
    Left = 8
    Top = 8
    Width = 260
    Height = 18
    Caption = 'Formaty standardowe:'
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Style = [fsBold]
  end
  object LValue: TLabel
    Left = 8
    Top = 30
    Width = 120
    Height = 18
    Alignment = taRightJustify
    Caption = '80'
    Font.Name = 'Arial'
    Font.Height = -12
    Font.Color = clBlue
    Font.Style = [fsBold]
  end
  object LLink: TLabel
    Left = 140
    Top = 30
    Width = 120
    Height = 18
    Cursor = crHandPoint
    Caption = 'www.orvelle.pl i dalej'
    EllipsisPosition = epEndEllipsis
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Color = clNavy
    Font.Style = [fsUnderline]
    OnClick = LLinkClick
  end
  object PSelect: TPanel
    Left = 8
    Top = 56
    Width = 260
    Height = 60
    BevelOuter = bvLowered
    Color = clWhite
    object IFolder: TImage
      Left = 8
      Top = 13
      Width = 33
      Height = 33
      Hint = 'Katalog'
      ShowHint = True
      Picture = 'TBEX_TMB'
      Center = True
      OnClick = IFolderClick
    end
    object RB1015: TRadioButton
      Left = 50
      Top = 8
      Width = 80
      Height = 20
      Caption = '10x15'
      Checked = True
      OnClick = RBClick
    end
    object RB1318: TRadioButton
      Left = 50
      Top = 32
      Width = 80
      Height = 20
      Caption = '13x18'
      OnClick = RBClick
    end
    object CBCrop: TCheckBox
      Left = 140
      Top = 20
      Width = 115
      Height = 20
      Caption = 'Przytnij zdjęcie'
      Checked = True
      OnClick = CBCropClick
    end
  end
  object CBFormat: TComboBox
    Left = 8
    Top = 128
    Width = 120
    Height = 22
    Style = csDropDownList
    DropDownCount = 20
    Items = ('10x15cm', '13x18cm', '15x21cm')
    ItemIndex = 0
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Color = clNavy
    OnChange = CBFormatChange
  end
  object ECount: TEdit
    Left = 140
    Top = 128
    Width = 34
    Height = 22
    ReadOnly = True
    Text = '1'
    OnChange = ECountChange
  end
  object UDCount: TUpDown
    Left = 174
    Top = 128
    Width = 16
    Height = 22
    Associate = ECount
    Min = 1
    Max = 100
    Position = 1
    OnChangingEx = UDCountChangingEx
  end
  object EPassword: TEdit
    Left = 200
    Top = 128
    Width = 68
    Height = 22
    PasswordChar = '*'
    Text = 'tajne'
  end
  object MComment: TMemo
    Left = 8
    Top = 160
    Width = 260
    Height = 60
    Lines = ('Komentarz do zamówienia,', 'w dwóch wierszach.')
    MaxLength = 500
    WordWrap = True
    ScrollBars = ssVertical
  end
  object Bevel: TBevel
    Left = 8
    Top = 228
    Width = 260
    Height = 2
    Shape = bsTopLine
  end
  object BOK: TButton
    Left = 8
    Top = 240
    Width = 97
    Height = 33
    Caption = 'OK'
    ModalResult = mrOk
    TabOrder = 1
    OnClick = BOKClick
  end
  object BCancel: TButton
    Left = 120
    Top = 240
    Width = 97
    Height = 33
    Caption = 'Anuluj'
    ModalResult = mrCancel
    TabOrder = 0
  end
  object ProgressBar: TProgressBar
    Left = 8
    Top = 284
    Width = 260
    Height = 20
    Min = 0
    Max = 100
    Position = 60
  end
  object TBQuality: TTrackBar
    Left = 8
    Top = 312
    Width = 260
    Height = 30
    Min = 0
    Max = 100
    Frequency = 10
    Position = 80
    OnChange = TBQualityChange
  end
  object PaintBox: TPaintBox
    Left = 8
    Top = 350
    Width = 260
    Height = 40
    OnPaint = PaintBoxPaint
  end
  object DirList: TListView
    Left = 280
    Top = 8
    Width = 270
    Height = 140
    ViewStyle = vsReport
    CheckBoxes = True
    GridLines = True
    RowSelect = True
    ReadOnly = True
    HideSelection = False
    Columns = ('', 'Nazwa', 'Rozmiar')
    Font.Name = 'Arial'
    Font.Height = -12
    PopupMenu = ListMenu
    OnSelectItem = DirListSelectItem
  end
  object ScrollBox: TScrollBox
    Left = 280
    Top = 156
    Width = 270
    Height = 236
    Anchors = [akLeft, akTop, akRight, akBottom]
    BorderStyle = bsSingle
    Color = clWhite
    VertScrollBar.Tracking = True
    object Frame: TFrame
      Left = 0
      Top = 0
      Width = 250
      Height = 300
      object LFrame: TLabel
        Left = 8
        Top = 8
        Width = 200
        Height = 18
        Caption = 'Ramka w przewijanym polu'
      end
    end
  end
  object RepaintTimer: TTimer
    Interval = 150
    Enabled = False
    OnTimer = RepaintTimerTimer
  end
  object ListMenu: TPopupMenu
    object MISelectAll: TMenuItem
      Caption = 'Zaznacz wszystkie'
      OnClick = MISelectAllClick
    end
  end
end
