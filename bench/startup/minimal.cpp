// The floor of the start-up benchmark: a Qt Widgets program that shows one empty window of the
// menu window's size and runs the event loop.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setObjectName(QStringLiteral("minimal"));
    window.resize(438, 223);
    window.show();
    return app.exec();
}
