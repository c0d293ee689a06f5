// The floor for the site app: a bare Qt WebEngine view of the program's size showing one address
// in a persistent profile, with nothing of the program's own around it. Usage: bench_bare_web_view
// <url>. With TESSARINE_STARTUP_TRACE=1 it prints the site app's start-up trace of its own steps.
#include "platform/startup_trace.h"

#include <QApplication>
#include <QMainWindow>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <unistd.h>

int main(int argc, char** argv) {
    platform::startuptrace::mark("main");
    if (argc < 2)
        return 2;
    // The same two start-up settings the site app needs: a shared GL context for the view, and no
    // sandbox for root, where the engine refuses to start with one.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    platform::startuptrace::mark("toolkit");
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare web view"));
    window.resize(1280, 720);
    auto* profile = new QWebEngineProfile(QStringLiteral("Bare"), &window);
    platform::startuptrace::mark("profile and its settings");
    auto* view = new QWebEngineView(&window);
    view->setPage(new QWebEnginePage(profile, view));
    window.setCentralWidget(view);
    platform::startuptrace::mark("page");
    view->load(QUrl(QString::fromLocal8Bit(argv[1])));
    platform::startuptrace::mark("page requested");
    window.show();
    platform::startuptrace::mark("window shown");
    const int status = app.exec();
    delete view; // the page goes before its profile
    return status;
}
