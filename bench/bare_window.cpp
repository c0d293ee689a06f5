// The floor for start-up timing: a bare Qt Widgets window of the program's size with one label.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setCentralWidget(new QLabel(QStringLiteral("Bare Qt window")));
    window.resize(1280, 720);
    window.show();
    return app.exec();
}
