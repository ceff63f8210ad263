// The main window: the folder's thumbnails on the left, the photo editor on the right.
object MainWnd: TMainWnd
  ClientWidth = 1002
  ClientHeight = 660
  Constraints.MinWidth = 1000
  Constraints.MinHeight = 700
  Constraints.MaxWidth = 2000
  Constraints.MaxHeight = 1600
  Position = poScreenCenter
  KeyPreview = True
  Font.Name = 'Arial'
  Font.Height = -13
  Font.Charset = EASTEUROPE_CHARSET
  OnShow = FormShow
  OnCloseQuery = FormCloseQuery
  OnClose = FormClose
  OnKeyDown = FormKeyDown
  object LeftPanel: TPanel
    Left = 0
    Top = 0
    Width = 307
    Height = 660
    Align = alLeft
    BevelOuter = bvNone
    Color = $004E2C16
    OnResize = LeftPanelResize
    object ITopLeft: TImage
      Left = 0
      Top = 0
      Width = 307
      Height = 190
      Picture = 'ITopLeft'
    end
    object ILeftBottom: TImage
      Left = 0
      Top = 552
      Width = 307
      Height = 108
      Anchors = [akLeft, akBottom]
      Picture = 'ILeftBottom'
    end
    object SelectPanel: TPanel
      Left = 31
      Top = 118
      Width = 245
      Height = 60
      BevelOuter = bvNone
      Color = $004E2C16
      object ISelectFolder: TImage
        Left = 0
        Top = 0
        Width = 33
        Height = 33
        Cursor = crHandPoint
        Hint = 'Katalog'
        ShowHint = True
        Picture = 'ISelectFolder'
        OnClick = ISelectFolderClick
      end
      object LDirectory: TLabel
        Left = 42
        Top = 8
        Width = 203
        Height = 18
        AutoSize = False
        EllipsisPosition = epEndEllipsis
        Transparent = True
        Font.Name = 'Arial'
        Font.Height = -15
        Font.Color = clWhite
        Font.Style = [fsBold]
      end
      object ICheckAll: TImage
        Left = 42
        Top = 34
        Width = 24
        Height = 24
        Cursor = crHandPoint
        Hint = 'Zaznacz wszystkie'
        ShowHint = True
        Picture = 'ICheckAll'
        OnClick = ICheckAllClick
      end
      object IUncheckAll: TImage
        Left = 72
        Top = 34
        Width = 24
        Height = 24
        Cursor = crHandPoint
        Hint = 'Odznacz wszystkie'
        ShowHint = True
        Picture = 'IUncheckAll'
        OnClick = IUncheckAllClick
      end
      object IThumbs: TImage
        Left = 190
        Top = 34
        Width = 24
        Height = 24
        Visible = False
        Cursor = crHandPoint
        Hint = 'Miniatury'
        ShowHint = True
        Picture = 'IThumbs'
        OnClick = IThumbsClick
      end
      object IList: TImage
        Left = 220
        Top = 34
        Width = 24
        Height = 24
        Visible = False
        Cursor = crHandPoint
        Hint = 'Lista'
        ShowHint = True
        Picture = 'IList'
        OnClick = IListClick
      end
    end
    object DirPanel: TPanel
      Left = 34
      Top = 192
      Width = 242
      Height = 345
      BevelOuter = bvNone
      Color = clWhite
      object DirList: TListView
        Align = alClient
        Visible = False
        ViewStyle = vsReport
        CheckBoxes = True
        GridLines = True
        RowSelect = True
        ReadOnly = True
        HideSelection = False
        Font.Name = 'Arial'
        Font.Height = -15
        Columns = ('', 'Nazwa', 'Rozmiar')
        OnSelectItem = DirListSelectItem
        OnClick = DirListClick
      end
    end
    object SendPanel: TPanel
      Left = 31
      Top = 572
      Width = 245
      Height = 77
      Anchors = [akLeft, akBottom]
      BevelOuter = bvNone
      Color = $004E2C16
      object ISend: TImage
        Left = 42
        Top = 0
        Width = 160
        Height = 44
        Cursor = crHandPoint
        Picture = 'ISend'
        OnClick = ISendClick
      end
      object LCountCaption: TLabel
        Left = 0
        Top = 56
        Width = 136
        Height = 17
        Caption = 'Ilość / rozmiar:'
        Transparent = True
        Font.Name = 'Arial'
        Font.Height = -15
        Font.Color = clWhite
        Font.Style = [fsBold]
      end
      object LCount: TLabel
        Left = 110
        Top = 56
        Width = 135
        Height = 18
        AutoSize = False
        Alignment = taRightJustify
        Transparent = True
        Font.Name = 'Arial'
        Font.Height = -15
        Font.Color = clWhite
        Font.Style = [fsBold]
      end
    end
  end
  object RightPanel: TPanel
    Left = 307
    Top = 0
    Width = 695
    Height = 660
    Align = alClient
    BevelOuter = bvNone
    Color = $00FFF8F2
    OnResize = RightPanelResize
    object ITopRight: TImage
      Left = 0
      Top = 0
      Width = 1700
      Height = 96
      Picture = 'ITopRight'
    end
    object IRightEdge: TImage
      Left = 687
      Top = 96
      Width = 8
      Height = 1600
      Anchors = [akTop, akRight]
      Picture = 'IRightEdge'
    end
    object IBottomRight: TImage
      Left = 0
      Top = 576
      Width = 1700
      Height = 84
      Anchors = [akLeft, akBottom]
      Picture = 'IBottomRight'
    end
    object IDragHand: TImage
      Left = 10
      Top = 48
      Width = 35
      Height = 35
      Anchors = [akTop, akRight]
      Cursor = crHandPoint
      Hint = 'Przemieszczanie obrazu'
      ShowHint = True
      Picture = 'IDragHand'
      OnClick = IDragHandClick
    end
    object ICadre: TImage
      Left = 46
      Top = 48
      Width = 35
      Height = 35
      Anchors = [akTop, akRight]
      Cursor = crHandPoint
      Hint = 'Kadrowanie / Fotogadżety'
      ShowHint = True
      Picture = 'ICadre'
      OnClick = ICadreClick
    end
    object IGifts: TImage
      Left = 82
      Top = 48
      Width = 35
      Height = 35
      Anchors = [akTop, akRight]
      Cursor = crHandPoint
      Hint = 'Kadrowanie / Fotogadżety'
      ShowHint = True
      Picture = 'IGifts'
      OnClick = IGiftsClick
    end
    object ILeft: TImage
      Left = 126
      Top = 48
      Width = 35
      Height = 35
      Anchors = [akTop, akRight]
      Cursor = crHandPoint
      Hint = 'Obrót w lewo (L)'
      ShowHint = True
      Picture = 'ILeft'
      OnClick = ILeftClick
    end
    object IRight: TImage
      Left = 162
      Top = 48
      Width = 35
      Height = 35
      Anchors = [akTop, akRight]
      Cursor = crHandPoint
      Hint = 'Obrót w prawo (R)'
      ShowHint = True
      Picture = 'IRight'
      OnClick = IRightClick
    end
    object IMirrorVertical: TImage
      Left = 198
      Top = 48
      Width = 35
      Height = 35
      Anchors = [akTop, akRight]
      Cursor = crHandPoint
      Hint = 'Odbicie w pionie (V)'
      ShowHint = True
      Picture = 'IMirrorVertical'
      OnClick = IMirrorVerticalClick
    end
    object IMirrorHorizontal: TImage
      Left = 234
      Top = 48
      Width = 35
      Height = 35
      Anchors = [akTop, akRight]
      Cursor = crHandPoint
      Hint = 'Odbicie w poziomie (H)'
      ShowHint = True
      Picture = 'IMirrorHorizontal'
      OnClick = IMirrorHorizontalClick
    end
    object IGray: TImage
      Left = 278
      Top = 48
      Width = 35
      Height = 35
      Anchors = [akTop, akRight]
      Cursor = crHandPoint
      Hint = 'Odcienie szarosci'
      ShowHint = True
      Picture = 'IGray'
      OnClick = IGrayClick
    end
    object IDuotone: TImage
      Left = 314
      Top = 48
      Width = 35
      Height = 35
      Anchors = [akTop, akRight]
      Cursor = crHandPoint
      Hint = 'Sepia'
      ShowHint = True
      Picture = 'IDuotone'
      OnClick = IDuotoneClick
    end
    object IRedEye: TImage
      Left = 350
      Top = 48
      Width = 35
      Height = 35
      Anchors = [akTop, akRight]
      Cursor = crHandPoint
      Hint = 'Redukcja czerwonych oczu'
      ShowHint = True
      Picture = 'IRedEye'
      OnClick = IRedEyeClick
    end
    object IBlur: TImage
      Left = 386
      Top = 48
      Width = 35
      Height = 35
      Anchors = [akTop, akRight]
      Cursor = crHandPoint
      Hint = 'Rozmycie'
      ShowHint = True
      Picture = 'IBlur'
      OnClick = IBlurClick
    end
    object ISharpen: TImage
      Left = 422
      Top = 48
      Width = 35
      Height = 35
      Anchors = [akTop, akRight]
      Cursor = crHandPoint
      Hint = 'Wyostrzenie'
      ShowHint = True
      Picture = 'ISharpen'
      OnClick = ISharpenClick
    end
    object ILight: TImage
      Left = 458
      Top = 48
      Width = 35
      Height = 35
      Anchors = [akTop, akRight]
      Cursor = crHandPoint
      Hint = 'Jasność / kontrast / gamma'
      ShowHint = True
      Picture = 'ILight'
      OnClick = ILightClick
    end
    object IColors: TImage
      Left = 494
      Top = 48
      Width = 35
      Height = 35
      Anchors = [akTop, akRight]
      Cursor = crHandPoint
      Hint = 'Kolory'
      ShowHint = True
      Picture = 'IColors'
      OnClick = IColorsClick
    end
    object IUndo: TImage
      Left = 538
      Top = 48
      Width = 35
      Height = 35
      Anchors = [akTop, akRight]
      Cursor = crHandPoint
      Hint = 'Cofnij (Ctrl+Z)'
      ShowHint = True
      Picture = 'IUndo'
      OnClick = IUndoClick
    end
    object IUndoTotal: TImage
      Left = 574
      Top = 48
      Width = 35
      Height = 35
      Anchors = [akTop, akRight]
      Cursor = crHandPoint
      Hint = 'Cofnij wszystko'
      ShowHint = True
      Picture = 'IUndoTotal'
      OnClick = IUndoTotalClick
    end
    object ISave: TImage
      Left = 610
      Top = 48
      Width = 35
      Height = 35
      Anchors = [akTop, akRight]
      Cursor = crHandPoint
      Hint = 'Zapisz (Ctrl+S)'
      ShowHint = True
      Picture = 'ISave'
      OnClick = ISaveClick
    end
    object IHelp: TImage
      Left = 646
      Top = 48
      Width = 35
      Height = 35
      Anchors = [akTop, akRight]
      Cursor = crHandPoint
      Hint = 'Pomoc (F1)'
      ShowHint = True
      Picture = 'IHelp'
      OnClick = IHelpClick
    end
    object EditScrollBox: TScrollBox
      Left = 16
      Top = 104
      Width = 663
      Height = 464
      BorderStyle = bsNone
      Color = $00FFF8F2
      HorzScrollBar.Tracking = True
      VertScrollBar.Tracking = True
      object EditField: TPaintBox
        Left = 0
        Top = 0
        Width = 100
        Height = 100
        OnPaint = EditFieldPaint
        OnMouseDown = EditFieldMouseDown
        OnMouseMove = EditFieldMouseMove
        OnMouseUp = EditFieldMouseUp
      end
    end
    object IPrevious: TImage
      Left = 443
      Top = 589
      Width = 24
      Height = 24
      Anchors = [akRight, akBottom]
      Cursor = crHandPoint
      Hint = 'Poprzednie zdjęcie'
      ShowHint = True
      Picture = 'IPrevious'
      OnClick = IPreviousClick
    end
    object IPhotoInfo: TImage
      Left = 471
      Top = 589
      Width = 24
      Height = 24
      Anchors = [akRight, akBottom]
      Cursor = crHandPoint
      Hint = 'Informacje o zdjęciu'
      ShowHint = True
      Picture = 'IPhotoInfo'
      OnClick = IPhotoInfoClick
    end
    object INext: TImage
      Left = 499
      Top = 589
      Width = 24
      Height = 24
      Anchors = [akRight, akBottom]
      Cursor = crHandPoint
      Hint = 'Następne zdjęcie'
      ShowHint = True
      Picture = 'INext'
      OnClick = INextClick
    end
    object IZoomingGlass: TImage
      Left = 537
      Top = 589
      Width = 24
      Height = 24
      Anchors = [akRight, akBottom]
      Cursor = crHandPoint
      Hint = 'Lupa (Q)'
      ShowHint = True
      Picture = 'IZoomingGlass'
      OnClick = IZoomingGlassClick
    end
    object IZoomIn: TImage
      Left = 565
      Top = 589
      Width = 24
      Height = 24
      Anchors = [akRight, akBottom]
      Cursor = crHandPoint
      Hint = 'Powiększ 10% (+)'
      ShowHint = True
      Picture = 'IZoomIn'
      OnClick = IZoomInClick
    end
    object IZoomOut: TImage
      Left = 593
      Top = 589
      Width = 24
      Height = 24
      Anchors = [akRight, akBottom]
      Cursor = crHandPoint
      Hint = 'Pomniejsz 10% (-)'
      ShowHint = True
      Picture = 'IZoomOut'
      OnClick = IZoomOutClick
    end
    object IOriginalSize: TImage
      Left = 621
      Top = 589
      Width = 24
      Height = 24
      Anchors = [akRight, akBottom]
      Cursor = crHandPoint
      Hint = 'Rozmiar oryginalny (*)'
      ShowHint = True
      Picture = 'IOriginalSize'
      OnClick = IOriginalSizeClick
    end
    object IFitToDesktop: TImage
      Left = 649
      Top = 589
      Width = 24
      Height = 24
      Anchors = [akRight, akBottom]
      Cursor = crHandPoint
      Hint = 'Dopasuj do pulpitu (F)'
      ShowHint = True
      Picture = 'IFitToDesktop'
      OnClick = IFitToDesktopClick
    end
    object LDimensionsCaption: TLabel
      Left = 16
      Top = 590
      Width = 65
      Height = 17
      Caption = 'rozmiar:'
      Anchors = [akLeft, akBottom]
      Transparent = True
    end
    object LDimensions: TLabel
      Left = 78
      Top = 589
      Width = 110
      Height = 17
      AutoSize = False
      Anchors = [akLeft, akBottom]
      Transparent = True
      Font.Name = 'Arial'
      Font.Height = -14
      Font.Color = $00A04010
      Font.Style = [fsBold]
    end
    object LFileSizeCaption: TLabel
      Left = 196
      Top = 590
      Width = 72
      Height = 17
      Caption = 'wielkość:'
      Anchors = [akLeft, akBottom]
      Transparent = True
    end
    object LFileSize: TLabel
      Left = 258
      Top = 589
      Width = 90
      Height = 17
      AutoSize = False
      Anchors = [akLeft, akBottom]
      Transparent = True
      Font.Name = 'Arial'
      Font.Height = -14
      Font.Color = $00A04010
      Font.Style = [fsBold]
    end
    object LNameCaption: TLabel
      Left = 16
      Top = 614
      Width = 51
      Height = 17
      Caption = 'nazwa:'
      Anchors = [akLeft, akBottom]
      Transparent = True
    end
    object LName: TLabel
      Left = 78
      Top = 613
      Width = 330
      Height = 17
      AutoSize = False
      EllipsisPosition = epEndEllipsis
      Anchors = [akLeft, akBottom]
      Transparent = True
      Font.Name = 'Arial'
      Font.Height = -14
      Font.Color = $00A04010
      Font.Style = [fsBold]
    end
    object LScale: TLabel
      Left = 560
      Top = 618
      Width = 120
      Height = 17
      AutoSize = False
      Alignment = taRightJustify
      Anchors = [akRight, akBottom]
      Transparent = True
      Font.Name = 'Arial'
      Font.Height = -14
      Font.Color = $006E4727
      Font.Style = [fsBold]
    end
    object CadrePanel: TPanel
      Left = 16
      Top = 638
      Width = 385
      Height = 18
      Visible = False
      BevelOuter = bvNone
      Color = $00FFF8F2
      object IAcceptCadre: TImage
        Left = 0
        Top = 0
        Width = 18
        Height = 18
        Cursor = crHandPoint
        Hint = 'Zatwierdź kadr'
        ShowHint = True
        Picture = 'IAcceptCadre'
        OnClick = IAcceptCadreClick
      end
    end
    object IUpdate: TImage
      Left = 655
      Top = 8
      Width = 24
      Height = 24
      Visible = False
      Anchors = [akTop, akRight]
      Hint = 'Aktualizacja programu'
      ShowHint = True
      Picture = 'IUpdate'
    end
  end
  object TRepainter: TTimer
    Enabled = False
    Interval = 5
    OnTimer = TRepainterTimer
  end
end
