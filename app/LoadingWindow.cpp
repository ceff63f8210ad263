/*
 * Builds the progress window from its stored layout, binding its two controls and handlers by
 * name, and lets several long actions share one window through TLoadingWindowOwner.
 */
#include "app/LoadingWindow.h"

plat::TObjectPtr<TLoadingWnd> LoadingWnd;

TLoadingWnd::TLoadingWnd(plat::TControl* owner) : plat::TForm(owner) {
    LoadForm("LoadingWnd", plat::TBindings()
                               .Field("LMessage", LMessage)
                               .Field("ProgressBar", ProgressBar)
                               .Handler("FormPaint", this, &TLoadingWnd::FormPaint)
                               .Handler("FormClose", this, &TLoadingWnd::FormClose));
}

void TLoadingWnd::FormPaint(plat::TObject*) {
    plat::TCanvas& canvas = *Canvas();
    const plat::TColor saved = canvas.Brush.Color;
    canvas.Brush.Color = plat::clNavy;
    // FrameRect draws with the brush colour, so the brush is set to navy and then restored; two
    // nested frames give the two-pixel border.
    canvas.FrameRect({0, 0, ClientWidth(), ClientHeight()});
    canvas.FrameRect({1, 1, ClientWidth() - 1, ClientHeight() - 1});
    canvas.Brush.Color = saved;
}

void TLoadingWnd::FormClose(plat::TObject*, plat::TCloseAction&) {}

TLoadingWnd& TLoadingWindowOwner::Take() {
    if (!LoadingWnd) {
        FOwn = std::make_unique<TLoadingWnd>(nullptr);
        LoadingWnd = FOwn.get();
    }
    return *LoadingWnd;
}

void TLoadingWindowOwner::Release() {
    if (LoadingWnd && LoadingWnd != FOwn.get()) LoadingWnd->Hide();
    // Cleared before the owned window is freed.
    LoadingWnd = nullptr;
    FOwn.reset();
}
