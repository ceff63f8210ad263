// The lab's account: login and password, asked for when the settings hold none.
object LoginWnd: TLoginWnd
  Caption = 'Logowanie'
  ClientWidth = 373
  ClientHeight = 256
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
  object LHeading: TLabel
    Left = 24
    Top = 20
    Width = 325
    Height = 22
    Caption = 'Zaloguj się do swojego konta'
    Font.Name = 'Arial'
    Font.Height = -17
    Font.Color = $00A04010
    Font.Style = [fsBold]
  end
  object LLogin: TLabel
    Left = 24
    Top = 70
    Width = 70
    Height = 17
    Caption = 'Login:'
  end
  object ELogin: TEdit
    Left = 100
    Top = 66
    Width = 249
    Height = 24
    Color = clBtnFace
    TabOrder = 0
  end
  object LPassword: TLabel
    Left = 24
    Top = 110
    Width = 70
    Height = 17
    Caption = 'Hasło:'
  end
  object EPassword: TEdit
    Left = 100
    Top = 106
    Width = 249
    Height = 24
    Color = clBtnFace
    PasswordChar = '*'
    TabOrder = 1
  end
  object LRemember: TLabel
    Left = 124
    Top = 149
    Width = 225
    Height = 17
    Caption = 'Zapamiętaj mój login i hasło'
  end
  object IRegister: TImage
    Left = 16
    Top = 206
    Width = 116
    Height = 30
    Cursor = crHandPoint
    Picture = 'IRegister'
    OnClick = IRegisterClick
  end
  object IOK: TImage
    Left = 149
    Top = 206
    Width = 96
    Height = 30
    Cursor = crHandPoint
    Picture = 'IOK'
    OnClick = IOKClick
  end
  object ICancel: TImage
    Left = 253
    Top = 206
    Width = 96
    Height = 30
    Cursor = crHandPoint
    Picture = 'ICancel'
    OnClick = ICancelClick
  end
end
