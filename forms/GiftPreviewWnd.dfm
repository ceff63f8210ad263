// The gift preview: the photo on a picture of the gift. It stays on top, so that it opens above
// the stay-on-top crop chooser that shows it; a click anywhere, on the photo too, closes it, and
// so does Esc.
object GiftPreviewWnd: TGiftPreviewWnd
  Caption = 'Podgląd fotogadżetu'
  ClientWidth = 640
  ClientHeight = 480
  BorderStyle = bsToolWindow
  FormStyle = fsStayOnTop
  Position = poScreenCenter
  Color = clWhite
  Font.Name = 'Arial'
  Font.Height = -13
  Font.Charset = EASTEUROPE_CHARSET
  OnShow = FormShow
  object GiftImage: TImage
    Cursor = crDefault
    Left = 0
    Top = 0
    Width = 640
    Height = 480
    Align = alClient
    OnClick = GiftImageClick
  end
  object PhotoImage: TImage
    Cursor = crDefault
    Left = 0
    Top = 0
    Width = 0
    Height = 0
    OnClick = GiftImageClick
  end
end
