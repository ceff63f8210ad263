object LoadingWnd: TLoadingWnd
  BorderStyle = bsNone
  ClientWidth = 366
  ClientHeight = 95
  Color = clWhite
  Position = poScreenCenter
  Font.Name = 'Arial'
  Font.Height = -13
  Font.Color = clNavy
  Font.Charset = EASTEUROPE_CHARSET
  OnPaint = FormPaint
  OnClose = FormClose
  object LMessage: TLabel
    Left = 16
    Top = 16
    Width = 249
    Height = 25
    Caption = 'Trwa ładowanie miniatur...'
  end
  object ProgressBar: TProgressBar
    Left = 16
    Top = 48
    Width = 337
    Height = 25
    Min = 0
    Max = 100
  end
end
