/*
 * Removes the QtWebEngine/<version> token, with the whitespace before it, from a user agent and
 * applies the result to a profile.
 */
#include "site/page/browser_identity.h"

#include <QRegularExpression>
#include <QWebEngineProfile>

namespace browseridentity {

QString withoutEngineToken(const QString& userAgent) {
    static const QRegularExpression token(QStringLiteral("\\s*\\bQtWebEngine/[^\\s]*"));
    QString cleaned = userAgent;
    cleaned.remove(token);
    return cleaned.trimmed();
}

void apply(QWebEngineProfile& profile) {
    const QString current = profile.httpUserAgent();
    const QString cleaned = withoutEngineToken(current);
    // The user agent is set only on a change, so an already cleaned profile is left untouched.
    if (cleaned != current)
        profile.setHttpUserAgent(cleaned);
}

} // namespace browseridentity
