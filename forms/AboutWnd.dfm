object AboutWnd: TAboutWnd
  Caption = 'O programie...'
  BorderStyle = bsDialog
  Position = poScreenCenter
  ClientWidth = 242
  ClientHeight = 227
  Font.Name = 'Tahoma'
  Font.Height = -13
  object Image1: TImage
    Left = 16
    Top = 16
    Width = 80
    Height = 43
    Picture = 'LOGO'
    Stretch = True
    Transparent = True
  end
  object LName: TLabel
    Left = 78
    Top = 16
    Width = 162
    Height = 57
    Alignment = taCenter
    WordWrap = True
    Transparent = True
    Caption = 'Orvelle'
    Font.Name = 'Arial'
    Font.Height = -20
    Font.Style = [fsBold]
    Font.Color = clBlack
    Font.Charset = EASTEUROPE_CHARSET
  end
  object LCopyright: TLabel
    Left = -1
    Top = 95
    Width = 241
    Height = 18
    Alignment = taCenter
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Style = [fsBold]
    Font.Charset = EASTEUROPE_CHARSET
  end
  object LURL: TLabel
    Left = -1
    Top = 119
    Width = 241
    Height = 18
    Alignment = taCenter
    Cursor = crHandPoint
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Color = clNavy
    Font.Style = [fsUnderline]
    Font.Charset = EASTEUROPE_CHARSET
    OnClick = LURLClick
  end
  object Label5: TLabel
    Left = -1
    Top = 143
    Width = 241
    Height = 18
    Alignment = taCenter
    Caption = 'dla Fotolabu Orvelle'
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Style = [fsBold]
    Font.Charset = EASTEUROPE_CHARSET
  end
  object Button1: TButton
    Left = 40
    Top = 183
    Width = 161
    Height = 28
    Caption = 'Sprawdź aktualizację'
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Charset = EASTEUROPE_CHARSET
    OnClick = Button1Click
  end
end
