/*
 * Turns off the web engine's set-up log category unless the user set Qt's own logging rules.
 */
#include "toolkit/qt_reports.h"

#include <QLoggingCategory>

void quietenQtReports(const platform::EnvironmentLookup& environment) {
    if (environment("QT_LOGGING_RULES") || environment("QT_LOGGING_CONF"))
        return;
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}
