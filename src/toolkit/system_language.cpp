#include "toolkit/system_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace systemlanguage {

int install(QCoreApplication& app, const QLocale& language) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    int loaded = 0;
    for (const char* catalogue : {"qtbase", "qtwebengine"}) {
        // The application owns it: it serves for as long as the application runs.
        auto* translator = new QTranslator(&app);
        if (translator->load(language, QString::fromLatin1(catalogue), QStringLiteral("_"),
                             folder) &&
            QCoreApplication::installTranslator(translator)) {
            ++loaded;
        } else {
            delete translator;
        }
    }
    return loaded;
}

int install(QCoreApplication& app) {
    return install(app, QLocale::system());
}

Qt::LayoutDirection direction() {
    // The marker every Qt translation carries for its language's direction.
    return QCoreApplication::translate("QGuiApplication", "QT_LAYOUT_DIRECTION") ==
                   QLatin1String("RTL")
               ? Qt::RightToLeft
               : Qt::LeftToRight;
}

} // namespace systemlanguage
