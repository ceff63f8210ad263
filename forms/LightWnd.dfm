// Brightness, contrast and gamma of the open photo, with the preview.
object LightWnd: TLightWnd
  Caption = 'Jasność / kontrast / gamma'
  ClientWidth = 652
  ClientHeight = 511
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
  object LBrightnessCaption: TLabel
    Left = 29
    Top = 288
    Width = 120
    Height = 17
    Caption = 'Jasność:'
    Transparent = True
  end
  object LBrightnessValue: TLabel
    Left = 489
    Top = 288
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
  object PBrightness: TPanel
    Left = 29
    Top = 304
    Width = 540
    Height = 25
    BevelOuter = bvNone
    Color = $00F7F7F7
  end
  object IResetBrightness: TImage
    Left = 583
    Top = 304
    Width = 25
    Height = 25
    Cursor = crHandPoint
    Picture = 'IReset'
    OnClick = IResetBrightnessClick
  end
  object LContrastCaption: TLabel
    Left = 29
    Top = 344
    Width = 120
    Height = 17
    Caption = 'Kontrast:'
    Transparent = True
  end
  object LContrastValue: TLabel
    Left = 489
    Top = 344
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
  object PContrast: TPanel
    Left = 29
    Top = 360
    Width = 540
    Height = 25
    BevelOuter = bvNone
    Color = $00F7F7F7
  end
  object IResetContrast: TImage
    Left = 583
    Top = 360
    Width = 25
    Height = 25
    Cursor = crHandPoint
    Picture = 'IReset'
    OnClick = IResetContrastClick
  end
  object LGammaCaption: TLabel
    Left = 29
    Top = 400
    Width = 120
    Height = 17
    Caption = 'Gamma:'
    Transparent = True
  end
  object LGammaValue: TLabel
    Left = 489
    Top = 400
    Width = 80
    Height = 16
    AutoSize = False
    Alignment = taRightJustify
    Caption = '1,00'
    Transparent = True
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Color = $00A04010
    Font.Style = [fsBold]
  end
  object PGamma: TPanel
    Left = 29
    Top = 416
    Width = 540
    Height = 25
    BevelOuter = bvNone
    Color = $00F7F7F7
  end
  object IResetGamma: TImage
    Left = 583
    Top = 416
    Width = 25
    Height = 25
    Cursor = crHandPoint
    Picture = 'IReset'
    OnClick = IResetGammaClick
  end
  object IOK: TImage
    Left = 436
    Top = 465
    Width = 96
    Height = 30
    Cursor = crHandPoint
    Picture = 'IOK'
    OnClick = IOKClick
  end
  object ICancel: TImage
    Left = 540
    Top = 465
    Width = 96
    Height = 30
    Cursor = crHandPoint
    Picture = 'ICancel'
    OnClick = ICancelClick
  end
  object RepaintTimer: TTimer
    Enabled = False
    Interval = 200
    OnTimer = RepaintTimerTimer
  end
end
