#pragma once
// The thin controls the windows place, named after what the layouts call them. Each is the Qt
// widget with the few properties the program sets; geometry is the layout's pixel geometry
// (setGeometry), never a Qt layout. Events run inside the exception guard.
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>
#include <string>

#include "platform/Color.h"
#include "platform/Form.h"

namespace plat {

// A static text: transparent, top-left aligned, one line unless word wrap is set; it takes the
// font and text colour of its window.
class TLabel : public QLabel {
  public:
    explicit TLabel(QWidget* parent);
    void SetCaption(const std::string& caption);
    std::string Caption() const { return text().toStdString(); }
};

// A flat coloured area that holds other controls.
class TPanel : public QWidget {
  public:
    explicit TPanel(QWidget* parent);
    void SetColor(TColor color);
};

// A progress bar without a percentage text.
class TProgressBar : public QProgressBar {
  public:
    explicit TProgressBar(QWidget* parent);
    void SetPosition(int position) { setValue(position); }
    int Position() const { return value(); }
};

// A picture button: draws its picture at the top-left corner, shows its hint after the hint
// pause, has the hand cursor and fires OnClick when the left button is released over it.
class TImage : public QWidget {
  public:
    explicit TImage(QWidget* parent);
    void SetPicture(const QImage& picture);
    void SetHint(const std::string& hint);

    TNotifyEvent OnClick;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QImage FPicture;
};

}  // namespace plat
