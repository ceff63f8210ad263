#include "app/LoadingWindow.h"

QPointer<TLoadingWnd> LoadingWnd;

TLoadingWnd::TLoadingWnd(QWidget* owner)
    : plat::TForm(owner), LMessage(new plat::TLabel(this)), ProgressBar(new plat::TProgressBar(this)) {
    SetBorderStyle(plat::bsNone);
    SetClientSize(366, 95);
    SetColor(plat::clWhite);
    SetPosition(plat::poScreenCenter);
    SetFont({"Arial", -13, plat::clNavy});
    LMessage->setGeometry(16, 16, 249, 25);
    LMessage->SetCaption("Trwa ładowanie miniatur...");
    ProgressBar->setGeometry(16, 48, 337, 25);
    ProgressBar->setRange(0, 100);
    OnPaint = [this](plat::TObject* sender) { FormPaint(sender); };
    OnClose = [this](plat::TObject* sender, plat::TCloseAction& action) { FormClose(sender, action); };
}

void TLoadingWnd::FormPaint(plat::TObject*) {
    plat::TCanvas& canvas = *Canvas();
    const plat::TColor saved = canvas.Brush.Color;
    canvas.Brush.Color = plat::clNavy;
    canvas.FrameRect({0, 0, ClientWidth(), ClientHeight()});
    canvas.FrameRect({1, 1, ClientWidth() - 1, ClientHeight() - 1});
    canvas.Brush.Color = saved;
}

void TLoadingWnd::FormClose(plat::TObject*, plat::TCloseAction&) {}
