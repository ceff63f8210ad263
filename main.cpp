// The program only starts here; start-up lives in the application shell.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget frame;
    frame.setWindowTitle("Orvelle 1.1");
    frame.resize(1002, 660);
    frame.show();
    return app.exec();
}
