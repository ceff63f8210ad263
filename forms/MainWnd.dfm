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
  Font.Color = clBlack
  Font.Charset = EASTEUROPE_CHARSET
  OnClose = FormClose
end
