// The caption row of one thumb of the thumbnail grid: the tick box and the caption label shown
// below the picture (the tick box while the view shows check boxes). The grid reads this once per
// view and draws every thumb's caption row with these two controls, which stay hidden. The bounds
// here are those of a view with the default sizes; each thumb's row takes the view's own (the
// picture's width and the view's CaptionHeight, one frame and border below the picture). Their
// colour is the view's colour when the thumb was made.
object ThumbFrame: TFrame
  Visible = False
  object CheckBox: TCheckBoxEx
    Left = 0
    Top = 0
    Width = 88
    Height = 16
    Font.Name = 'Arial'
    Font.Height = 14
  end
  object CaptionLabel: TLabel
    Left = 0
    Top = 0
    Width = 88
    Height = 16
    Alignment = taCenter
    EllipsisPosition = epEndEllipsis
    Font.Name = 'Arial'
    Font.Height = -11
  end
end
