// The order comment: a free text that goes to the lab with the order.
object CommentWnd: TCommentWnd
  Caption = 'Komentarz'
  ClientWidth = 333
  ClientHeight = 299
  BorderStyle = bsToolWindow
  Position = poScreenCenter
  KeyPreview = True
  Color = $00FFF8F2
  Font.Name = 'Arial'
  Font.Height = -13
  Font.Charset = EASTEUROPE_CHARSET
  OnClose = FormClose
  OnKeyDown = FormKeyDown
  object MComment: TMemo
    Left = 8
    Top = 8
    Width = 317
    Height = 233
    ScrollBars = ssVertical
    WordWrap = True
    TabOrder = 0
  end
  object IOK: TImage
    Left = 125
    Top = 254
    Width = 96
    Height = 30
    Cursor = crHandPoint
    Picture = 'IOK'
    OnClick = IOKClick
  end
  object ICancel: TImage
    Left = 229
    Top = 254
    Width = 96
    Height = 30
    Cursor = crHandPoint
    Picture = 'ICancel'
    OnClick = ICancelClick
  end
end
