/*
 * Loads Qt's Arabic base translation on a worker thread, then installs it on the application from
 * the user-interface thread.
 */
#include "toolkit/qt_translation.h"

#include "toolkit/async.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QLibraryInfo>
#include <QLocale>
#include <QThread>
#include <QTranslator>

QCoro::Task<> installQtTranslation() {
    QThread* const uiThread = QCoreApplication::instance()->thread();
    const auto loaded = onWorker([uiThread]() -> QTranslator* {
        auto* translator = new QTranslator;
        if (!translator->load(QLocale(QLocale::Arabic), QStringLiteral("qtbase"),
                              QStringLiteral("_"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete translator;
            return nullptr;
        }
        // A QObject made on the worker belongs to it; it moves to the user-interface thread before
        // being handed over, since setParent below needs parent and child on one thread.
        translator->moveToThread(uiThread);
        return translator;
    });
    co_await loaded;
    QTranslator* translator = loaded.result();
    if (!translator)
        co_return;
    translator->setParent(QCoreApplication::instance());
    QCoreApplication::installTranslator(translator);
}
