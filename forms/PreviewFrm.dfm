// The light and colour dialogs' preview: the photo as it is (left) and as it would become (right).
// The background picture carries the two headings; the captions stay hidden.
object PreviewFrm: TPreviewFrm
  Width = 635
  Height = 273
  Color = $00FFF8F2
  Font.Name = 'Arial'
  Font.Height = -13
  Font.Charset = EASTEUROPE_CHARSET
  object IBackground: TImage
    Cursor = crDefault
    Left = 0
    Top = 0
    Width = 635
    Height = 273
    Picture = 'PreviewBackground'
  end
  object LOriginal: TLabel
    Left = 24
    Top = 18
    Width = 278
    Height = 17
    Caption = 'oryginał'
    Visible = False
    Transparent = True
  end
  object LOutput: TLabel
    Left = 333
    Top = 18
    Width = 278
    Height = 17
    Caption = 'po zmianach'
    Visible = False
    Transparent = True
  end
  object IOriginal: TImage
    Cursor = crDefault
    Left = 24
    Top = 42
    Width = 278
    Height = 229
  end
  object IOutput: TImage
    Cursor = crDefault
    Left = 333
    Top = 42
    Width = 278
    Height = 229
  end
end
