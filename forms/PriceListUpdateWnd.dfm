// The price-list wait window: one line of text while the download runs.
object PriceListUpdateWnd: TPriceListUpdateWnd
  Caption = 'Aktualizowanie cennika'
  BorderStyle = bsDialog
  BorderIcons = []
  FormStyle = fsStayOnTop
  Position = poScreenCenter
  ClientWidth = 428
  ClientHeight = 56
  Font.Name = 'Tahoma'
  Font.Height = -13
  object Label1: TLabel
    Left = 8
    Top = 16
    Width = 409
    Height = 25
    Alignment = taCenter
    Caption = 'Poszukiwanie zmian w cenniku. Proszę czekać...'
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Charset = EASTEUROPE_CHARSET
  end
  object Timer: TTimer
    Interval = 0
    Enabled = False
    OnTimer = TimerTimer
  end
end
