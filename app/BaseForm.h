#pragma once
// Base of the windows whose key handling runs the Alt-key repaint work-around first.
#include "platform/Form.h"

class TBaseForm : public plat::TForm {
  public:
    explicit TBaseForm(plat::TControl* owner);

    // Notification hooks kept for the windows derived from this class; nothing calls them.
    virtual void OnBeforeShellLoad() {}
    virtual void OnShellLoaded() {}
    virtual void OnBeforeXDIChange() {}
    virtual void OnXDIChanged() {}
    // Restores the window from minimised and brings it to the front.
    virtual void MakeActive();

  protected:
    bool IsShortCut(plat::WORD key) override;
    void MessageReceived(unsigned message) override;
};
