#pragma once
// The layouts' panels, bevel lines, pictures and paint boxes.
#include <string>

#include "platform/Bitmap.h"
#include "platform/Control.h"

namespace plat {

enum TBevelCut { bvNone, bvLowered, bvRaised };
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };

// A coloured area that holds other controls, with an optional bevel and its caption centred.
class TPanel : public TControl {
  public:
    explicit TPanel(TControl* parent);
    void SetBevelOuter(TBevelCut cut);
    void SetBevelInner(TBevelCut cut);
    bool SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) override;

  protected:
    void Paint() override;

  private:
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
};

// A bevel: a lowered or raised frame, box or line, drawn with the button-face shades.
class TBevel : public TControl {
  public:
    explicit TBevel(TControl* parent);
    void SetShape(TBevelShape shape);
    void SetStyle(TBevelCut style);
    bool SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) override;

  protected:
    void Paint() override;

  private:
    TBevelShape FShape = bsBox;
    TBevelCut FStyle = bvLowered;
};

// A picture: a bitmap (artwork looked up by name, or one the program made) drawn at the top-left
// corner, centred, or stretched to the control. As a picture button it fires OnClick when the
// left button is released over it, and while disabled (or on a disabled window) it shows its
// picture faded to grey, as disabled controls look. It shows the hand cursor unless given another.
class TImage : public TControl {
  public:
    explicit TImage(TControl* parent);
    // The artwork of that name under forms/.
    void LoadPicture(const std::string& resourceName);
    void SetPicture(const TBitmap& picture);
    const TBitmap& Picture() const { return FPicture; }
    void SetStretch(bool stretch);
    void SetCenter(bool center);
    bool SetProperty(const std::string& name, const TPropertyValue& value, const TBindings& bindings) override;

  protected:
    void Paint() override;

  private:
    const TBitmap& Shown();

    TBitmap FPicture;
    TBitmap FFaded;  // the disabled button's picture, made when first needed
    bool FStretch = false;
    bool FCenter = false;
};

// A paint box: an area the program draws on in OnPaint, through Canvas(). The canvas covers only
// the area to repaint (Canvas()->ClipRect()), so drawing a large picture costs that area only.
// OnMouseMove comes with every move over it, a button held or not, so a cursor can follow what
// lies under the pointer.
class TPaintBox : public TControl {
  public:
    explicit TPaintBox(TControl* parent);
};

}  // namespace plat
