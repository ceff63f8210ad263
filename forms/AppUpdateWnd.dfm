object AppUpdateWnd: TAppUpdateWnd
  Caption = 'Aktualizacja programu'
  BorderStyle = bsDialog
  FormStyle = fsStayOnTop
  Position = poScreenCenter
  ClientWidth = 428
  ClientHeight = 142
  Font.Name = 'Tahoma'
  Font.Height = -13
  OnShow = FormShow
  OnCloseQuery = FormCloseQuery
  object Panel: TPanel
    Align = alClient
    BevelOuter = bvNone
    ParentColor = True
    object LFound: TLabel
      Left = 8
      Top = 8
      Width = 409
      Height = 41
      WordWrap = True
      Font.Name = 'Arial'
      Font.Height = -13
      Font.Style = [fsBold]
      Font.Color = clBlack
      Font.Charset = EASTEUROPE_CHARSET
    end
    object LLink: TLabel
      Left = 8
      Top = 48
      Width = 409
      Height = 24
      Cursor = crHandPoint
      EllipsisPosition = epEndEllipsis
      Font.Name = 'Arial'
      Font.Height = -13
      Font.Color = clBlue
      Font.Style = [fsUnderline]
      Font.Charset = EASTEUROPE_CHARSET
      OnClick = LLinkClick
    end
    object Bevel: TBevel
      Left = 8
      Top = 78
      Width = 409
      Height = 2
      Shape = bsTopLine
    end
    object BOK: TButton
      Left = 152
      Top = 96
      Width = 121
      Height = 33
      Caption = 'OK'
      Font.Name = 'Arial'
      Font.Height = -13
      Font.Charset = EASTEUROPE_CHARSET
      OnClick = BOKClick
    end
  end
  object Timer: TTimer
    Enabled = False
    OnTimer = TimerTimer
  end
end
