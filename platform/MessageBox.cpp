#include "platform/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <map>

#include "platform/ControlWidget.h"
#include "platform/TestProbe.h"

namespace plat {

namespace {

MessageBoxScript* gScript = nullptr;

struct ButtonRow {
    int id;
    const char* text;
    QMessageBox::ButtonRole role;
};

constexpr ButtonRow kOk{IDOK, "OK", QMessageBox::AcceptRole};
constexpr ButtonRow kCancel{IDCANCEL, "Anuluj", QMessageBox::RejectRole};
constexpr ButtonRow kYes{IDYES, "Tak", QMessageBox::YesRole};
constexpr ButtonRow kNo{IDNO, "Nie", QMessageBox::NoRole};

std::vector<ButtonRow> ButtonsOf(unsigned flags) {
    switch (flags & 0xF) {
        case MB_OKCANCEL:
            return {kOk, kCancel};
        case MB_YESNOCANCEL:
            return {kYes, kNo, kCancel};
        case MB_YESNO:
            return {kYes, kNo};
        default:
            return {kOk};
    }
}

int DefaultAnswer(unsigned flags) {
    const std::vector<ButtonRow> buttons = ButtonsOf(flags);
    const size_t index = (flags >> 8) & 0xF;
    return buttons[index < buttons.size() ? index : 0].id;
}

// The answer Esc gives, 0 when Esc is ignored.
int EscapeAnswer(unsigned flags) {
    for (const ButtonRow& b : ButtonsOf(flags))
        if (b.id == IDCANCEL) return IDCANCEL;
    return 0;
}

QMessageBox::Icon IconOf(unsigned flags) {
    switch (flags & 0xF0) {
        case MB_ICONERROR:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONWARNING:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// A QMessageBox that knows which answer Esc and the close button give, and refuses both where
// the box has no such answer.
class WinMessageBox : public QMessageBox {
  public:
    WinMessageBox(const std::string& text, const std::string& caption, unsigned flags, QWidget* owner)
        : QMessageBox(IconOf(flags), QString::fromStdString(caption), QString::fromStdString(text),
                      QMessageBox::NoButton, owner),
          FEscapeAnswer(EscapeAnswer(flags)) {
        const int defaultId = DefaultAnswer(flags);
        for (const ButtonRow& row : ButtonsOf(flags)) {
            QPushButton* button = addButton(QString::fromUtf8(row.text), row.role);
            FIds[button] = row.id;
            if (row.id == defaultId) setDefaultButton(button);
            if (row.id == FEscapeAnswer) setEscapeButton(button);
        }
        if (FEscapeAnswer == 0) setWindowFlag(Qt::WindowCloseButtonHint, false);
        // Above every window, the stay-on-top ones (the crop chooser) included: a box hidden
        // behind one would leave the program waiting for an answer nobody can give.
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        setEnabled(true);  // a window of its own, usable even while its owner is disabled
    }

    // The button pressed, or the answer Esc and the close button give.
    int Answer() const {
        const auto found = FIds.find(clickedButton());
        return found != FIds.end() ? found->second : FEscapeAnswer;
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape && FEscapeAnswer == 0) return event->accept();
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (FEscapeAnswer == 0) return event->ignore();
        QMessageBox::closeEvent(event);
    }

  private:
    int FEscapeAnswer;
    std::map<const QAbstractButton*, int> FIds;
};

}  // namespace

MessageBoxScript::MessageBoxScript(std::vector<int> answers) : FAnswers(std::move(answers)) {
    gScript = this;
}

MessageBoxScript::~MessageBoxScript() { gScript = nullptr; }

int MessageBoxScript::Answer(const BoxRecord& box) {
    FBoxes.push_back(box);
    if (FBoxes.size() <= FAnswers.size()) return FAnswers[FBoxes.size() - 1];
    return DefaultAnswer(box.Flags);
}

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    if (gScript) return gScript->Answer({text, caption, flags, ScreenCursor()});
    if (probe::Active()) {
        probe::Write("box\t" + caption + "\t" + std::to_string(flags) + "\t" + text);
        return DefaultAnswer(flags);
    }
    // The box is a window of its owner, never one of its own; the window in front gets the
    // keyboard back when it closes. An owner freed while the box is up takes the box with it.
    const TFrontWindow front;
    QPointer<WinMessageBox> box = new WinMessageBox(text, caption, flags, front.Window());
    box->exec();
    // An owner freed while the box was up took the box with it: the cautious answer, the last
    // button (OK, Nie or Anuluj).
    const int answer = box ? box->Answer() : ButtonsOf(flags).back().id;
    delete box.data();
    return answer;
}

}  // namespace plat
