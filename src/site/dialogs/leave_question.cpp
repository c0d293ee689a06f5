#include "site/dialogs/leave_question.h"

#include <QCoreApplication>

namespace leavequestion {

bool isEngineQuestion(const QString& text) {
    // The engine's text, as it is given, and as Qt would give it translated.
    static const char engineText[] =
        "Are you sure you want to leave this page? Changes that you made may not be saved.";
    return text == QLatin1String(engineText) ||
           text == QCoreApplication::translate("QWebEnginePage", engineText);
}

QString title() {
    return QStringLiteral("مغادرة الصفحة؟");
}

QString text() {
    return QStringLiteral("قد لا تُحفظ التغييرات التي أجريتها في هذه الصفحة.");
}

QString leaveLabel() {
    return QStringLiteral("مغادرة");
}

QString stayLabel() {
    return QStringLiteral("البقاء في الصفحة");
}

} // namespace leavequestion
