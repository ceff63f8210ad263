#pragma once
// A thumbnail view in a real window, shown off-screen, with thumbs that carry pictures made in
// the test (the loader fills them in the program), plus mouse helpers that move the system
// cursor as a real mouse would before each event.
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "browser/ImageView.h"
#include "browser/MainWindow.h"
#include "platform/ControlWidget.h"
#include "platform/Form.h"
#include "platform/SystemMetrics.h"

namespace imageviewtest {

// Shows a picture in the thumb's box (inside the frame rings), scaled to fit and centred on the
// cell colour.
inline void PaintPicture(TThumb& thumb, const QImage& picture) {
    const int c = int(thumb.View->FrameWidth + thumb.View->BorderWidth);
    const QRect box(c, c, int(thumb.View->ThumbWidth), int(thumb.View->ThumbHeight));
    const QImage scaled = picture.scaled(box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage opaque(scaled.size(), QImage::Format_RGB32);  // a picture with alpha lies on the cell colour
    opaque.fill(plat::fromTColor(thumb.View->CellColor));
    QPainter painter(&opaque);
    painter.drawImage(0, 0, scaled);
    painter.end();
    const plat::TBitmap bitmap(opaque);
    auto pixels = std::make_unique<PxImage>();
    if (!pixels->CreateFromBitmapHandle(&bitmap)) throw std::runtime_error("the test picture was not made");
    thumb.ShowPicture(std::move(pixels), box.x() + (box.width() - scaled.width()) / 2,
                      box.y() + (box.height() - scaled.height()) / 2);
}

// The thumb's picture box as the grid draws it.
inline QImage PictureOf(const TThumb& thumb) {
    plat::TBitmap bitmap(thumb.PictureWidth(), thumb.PictureHeight());
    {
        plat::TCanvas canvas(bitmap);
        thumb.DrawPicture(canvas, 0, 0);
    }
    return bitmap.Image();
}

// A picture that differs from thumb to thumb.
inline QImage PatternPicture(int seed) {
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv((seed * 47) % 360, 160, 220));
    return picture;
}

struct Host {
    // A window of the given client size whose client area is the view.
    Host(int width, int height, bool mainWindowSettings = true) {
        window = std::make_unique<plat::TForm>();
        window->SetClientSize(width, height);
        view = new TImageView(window.get());
        if (mainWindowSettings) ApplyMainWindowGridSettings(*view);
        view->SetBounds(0, 0, width, height);
        window->Show();
        QApplication::processEvents();
    }

    // Appends thumbs with the given file names and pattern pictures, then lays them out.
    void AddThumbs(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            auto thumb = std::make_unique<TThumb>(view);
            thumb->SetFileName(name);
            PaintPicture(*thumb, PatternPicture(int(view->Items.size())));
            view->Items.push_back(std::move(thumb));
        }
        view->Arrange(false);
    }

    void AddThumbs(int count) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) names.push_back("photo" + std::to_string(i) + ".jpg");
        AddThumbs(names);
    }

    std::vector<std::string> Order() const {
        std::vector<std::string> names;
        for (const auto& thumb : view->Items) names.push_back(thumb->FileName);
        return names;
    }

    TThumb& Thumb(int index) { return *view->Items[size_t(index)]; }

    std::unique_ptr<plat::TForm> window;
    TImageView* view;  // owned by the window
};

// The grid control that draws the view's thumbs and takes their mouse events.
inline QWidget* GridOf(const TImageView* view) { return plat::WidgetOf(view->GridControl()); }
inline QWidget* GridOf(const TThumb& thumb) { return GridOf(thumb.View); }

// The middle of a thumb's picture in the grid's coordinates.
inline QPoint Middle(const TThumb& thumb) {
    return QRect(thumb.Left, thumb.Top, thumb.PictureWidth(), thumb.PictureHeight()).center();
}

// A point of the thumb's caption row (check box or label), given in the row's own coordinates, in
// the grid's coordinates.
inline QPoint CaptionPoint(const TThumb& thumb, QPoint inRow) {
    const int a = int(thumb.View->FrameWidth + thumb.View->BorderWidth);
    return QPoint(thumb.Left + inRow.x(), thumb.Top + thumb.PictureHeight() + a + inRow.y());
}

// Mouse events that also move the system cursor, as a real mouse does, delivered to the widget that
// is really under the point (a child of the one named, or that one).
inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
    if (QWidget* child = widget->childAt(pos)) {
        pos = child->mapFrom(widget, pos);
        widget = child;
    }
    plat::SetCursorPos(widget->mapToGlobal(pos));
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The widget that shows a control, to send it what a user does.
inline QWidget* W(const plat::TControl* control) { return plat::WidgetOf(control); }
inline QWidget* W(QWidget* widget) { return widget; }
// The view's own client area (where presses between thumbs land).
inline QWidget* Viewport(const TImageView* view) { return static_cast<QScrollArea*>(W(view))->viewport(); }

template <class Target>
void Press(Target target, QPoint pos) {
    SendMouse(W(target), QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
}

template <class Target>
void MoveTo(Target target, QPoint pos) {
    SendMouse(W(target), QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton);
}

template <class Target>
void Release(Target target, QPoint pos) {
    SendMouse(W(target), QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

template <class Target>
void Click(Target target, QPoint pos) {
    Press(target, pos);
    Release(target, pos);
}

// A whole drag: press on one control, move onto the other, release there.
template <class From, class To>
void DragAndDrop(From from, QPoint fromPos, To to, QPoint toPos) {
    Press(from, fromPos);
    MoveTo(to, toPos);
    Release(to, toPos);
}

// Real photos and pictures shipped by Debian packages, for the rendered grid.
inline std::vector<std::string> RenderPictures() {
    const std::string sixel = "/usr/share/doc/libsixel-examples/examples/images/";
    const std::string goimage = "/usr/share/gocode/src/golang.org/x/image/testdata/";
    return {sixel + "egret.jpg",
            sixel + "snake.jpg",
            "/usr/libexec/installed-tests/SDL2_image/sample.jpg",
            sixel + "vimperator3.png",
            goimage + "go-turns-two-280x360.jpeg",
            "/usr/share/gocode/src/github.com/rwcarlsen/goexif/exif/sample1.jpg",
            "/usr/share/doc/jmagick6-docs/examples/img_iptc6376_icc560.jpg",
            goimage + "blue-purple-pink-large.png",
            sixel + "snake-grayscale.jpg",
            goimage + "testpattern.png",
            goimage + "tux-rotate-ab.png",
            sixel + "map8.png"};
}

// The grid as the main window shows it: twelve pictures, the second and seventh ticked, the
// sixth selected.
inline std::unique_ptr<plat::TForm> MakeGridWindow() {
    plat::SystemMetricsOverride metrics(96, 17);
    Host host(360, 320);
    for (const std::string& path : RenderPictures()) {
        auto thumb = std::make_unique<TThumb>(host.view);
        thumb->SetFileName(path.substr(path.rfind('/') + 1));
        const QImage picture(QString::fromStdString(path));
        if (picture.isNull())
            throw std::runtime_error(path + " does not load; scripts/install-deps.sh installs it");
        PaintPicture(*thumb, picture);
        host.view->Items.push_back(std::move(thumb));
    }
    host.view->Arrange(false);
    host.Thumb(1).SetChecked(true);
    host.Thumb(6).SetChecked(true);
    host.Thumb(5).SetSelected(true);
    return std::move(host.window);
}

}  // namespace imageviewtest
