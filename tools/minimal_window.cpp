// The yardstick of the start-up measurement: the least a Qt Widgets program
// does to show a window, built with the same compiler and flags as Zanvelo.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.resize(648, 328);
    window.show();
    return application.exec();
}
