// Saturation and the red, green and blue shifts of the open photo, with the preview.
object ColorsWnd: TColorsWnd
  Caption = 'Kolory i nasycenie'
  ClientWidth = 652
  ClientHeight = 584
  BorderStyle = bsToolWindow
  Position = poScreenCenter
  KeyPreview = True
  Color = $00FFF8F2
  Font.Name = 'Arial'
  Font.Height = -13
  Font.Charset = EASTEUROPE_CHARSET
  OnShow = FormShow
  OnClose = FormClose
  OnKeyDown = FormKeyDown
  object PreviewFrm: TPreviewFrm
    Left = 8
    Top = 0
    Width = 635
    Height = 273
  end
  object LSaturationCaption: TLabel
    Left = 29
    Top = 296
    Width = 120
    Height = 17
    Caption = 'Nasycenie:'
    Transparent = True
  end
  object LSaturationValue: TLabel
    Left = 489
    Top = 296
    Width = 80
    Height = 16
    AutoSize = False
    Alignment = taRightJustify
    Caption = '0'
    Transparent = True
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Color = $00A04010
    Font.Style = [fsBold]
  end
  object PSaturation: TPanel
    Left = 29
    Top = 312
    Width = 540
    Height = 25
    BevelOuter = bvNone
    Color = $00F7F7F7
  end
  object IResetSaturation: TImage
    Left = 583
    Top = 312
    Width = 25
    Height = 25
    Cursor = crHandPoint
    Tag = 0
    Picture = 'IReset'
    OnClick = IResetSaturationClick
  end
  object LRedCaption: TLabel
    Left = 29
    Top = 352
    Width = 120
    Height = 17
    Caption = 'Czerwony:'
    Transparent = True
  end
  object LRedValue: TLabel
    Left = 489
    Top = 352
    Width = 80
    Height = 16
    AutoSize = False
    Alignment = taRightJustify
    Caption = '0'
    Transparent = True
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Color = $00A04010
    Font.Style = [fsBold]
  end
  object PRed: TPanel
    Left = 29
    Top = 368
    Width = 540
    Height = 25
    BevelOuter = bvNone
    Color = $00F7F7F7
  end
  object IResetRed: TImage
    Left = 583
    Top = 368
    Width = 25
    Height = 25
    Cursor = crHandPoint
    Tag = 1
    Picture = 'IReset'
    OnClick = IResetSaturationClick
  end
  object LGreenCaption: TLabel
    Left = 29
    Top = 408
    Width = 120
    Height = 17
    Caption = 'Zielony:'
    Transparent = True
  end
  object LGreenValue: TLabel
    Left = 489
    Top = 408
    Width = 80
    Height = 16
    AutoSize = False
    Alignment = taRightJustify
    Caption = '0'
    Transparent = True
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Color = $00A04010
    Font.Style = [fsBold]
  end
  object PGreen: TPanel
    Left = 29
    Top = 424
    Width = 540
    Height = 25
    BevelOuter = bvNone
    Color = $00F7F7F7
  end
  object IResetGreen: TImage
    Left = 583
    Top = 424
    Width = 25
    Height = 25
    Cursor = crHandPoint
    Tag = 2
    Picture = 'IReset'
    OnClick = IResetSaturationClick
  end
  object LBlueCaption: TLabel
    Left = 29
    Top = 464
    Width = 120
    Height = 17
    Caption = 'Niebieski:'
    Transparent = True
  end
  object LBlueValue: TLabel
    Left = 489
    Top = 464
    Width = 80
    Height = 16
    AutoSize = False
    Alignment = taRightJustify
    Caption = '0'
    Transparent = True
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Color = $00A04010
    Font.Style = [fsBold]
  end
  object PBlue: TPanel
    Left = 29
    Top = 480
    Width = 540
    Height = 25
    BevelOuter = bvNone
    Color = $00F7F7F7
  end
  object IResetBlue: TImage
    Left = 583
    Top = 480
    Width = 25
    Height = 25
    Cursor = crHandPoint
    Tag = 3
    Picture = 'IReset'
    OnClick = IResetSaturationClick
  end
  object IOK: TImage
    Left = 436
    Top = 538
    Width = 96
    Height = 30
    Cursor = crHandPoint
    Picture = 'IOK'
    OnClick = IOKClick
  end
  object ICancel: TImage
    Left = 540
    Top = 538
    Width = 96
    Height = 30
    Cursor = crHandPoint
    Picture = 'ICancel'
    OnClick = ICancelClick
  end
  object RepaintTimer: TTimer
    Enabled = False
    Interval = 150
    OnTimer = RepaintTimerTimer
  end
end
