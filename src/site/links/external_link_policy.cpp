#include "site/links/external_link_policy.h"

#include "site/web_address.h"

#include <QSet>

namespace {

// The engine's own schemes: it opens or refuses them itself. Handed to the system, these would open
// local files, run script text, show documents made up by the page, or reach the engine's and the
// toolkit's internal pages.
const QSet<QString>& engineSchemes() {
    static const QSet<QString> schemes{
        QStringLiteral("file"),        QStringLiteral("javascript"), QStringLiteral("data"),
        QStringLiteral("view-source"), QStringLiteral("about"),      QStringLiteral("blob"),
        QStringLiteral("filesystem"),  QStringLiteral("chrome"),     QStringLiteral("chrome-error"),
        QStringLiteral("devtools"),    QStringLiteral("qrc"),        QStringLiteral("ws"),
        QStringLiteral("wss"),
    };
    return schemes;
}

// Schemes never handed to the system besides the engine's own.
const QSet<QString>& neverHandedOver() {
    static const QSet<QString> schemes{
        QStringLiteral("chrome-extension"),
        QStringLiteral("chrome-untrusted"),
        QStringLiteral("ftp"),
        // Schemes that open network shares or system tools rather than a program of the
        // user's choice; pages have used them to start programs from a remote folder.
        QStringLiteral("smb"),
        QStringLiteral("nfs"),
        QStringLiteral("shell"),
        QStringLiteral("search"),
        QStringLiteral("search-ms"),
        QStringLiteral("ms-msdt"),
        QStringLiteral("ms-officecmd"),
        QStringLiteral("intent"),
    };
    return schemes;
}

} // namespace

ExternalLinkPolicy::Kind ExternalLinkPolicy::kindOf(const QUrl& url) {
    // QUrl gives the scheme in lower case; an address without one is nothing to hand over.
    const QString scheme = url.scheme();
    if (scheme.isEmpty() || !url.isValid())
        return Kind::Never;
    if (webaddress::isWeb(url))
        return Kind::Web;
    if (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel"))
        return Kind::System;
    if (engineSchemes().contains(scheme) || neverHandedOver().contains(scheme))
        return Kind::Never;
    return Kind::AskFirst;
}

bool ExternalLinkPolicy::engineOpensItself(const QUrl& url) {
    return webaddress::isWeb(url) || engineSchemes().contains(url.scheme());
}

ExternalLinkPolicy::ExternalLinkPolicy(BrowserLauncher launcher, ExternalAppQuestion askFirst)
    : m_launcher(std::move(launcher))
    , m_askFirst(std::move(askFirst)) {}

QCoro::Task<bool> ExternalLinkPolicy::handOver(QUrl url) const {
    // Copied first: the caller may be gone by the time the user answers.
    const BrowserLauncher launcher = m_launcher;
    const ExternalAppQuestion askFirst = m_askFirst;
    const std::shared_ptr<Answers> answers = m_answers;

    switch (kindOf(url)) {
    case Kind::Never:
        co_return false;
    case Kind::Web:
    case Kind::System:
        break;
    case Kind::AskFirst: {
        const QString scheme = url.scheme();
        const auto known = answers->byScheme.find(scheme);
        if (known == answers->byScheme.end()) {
            if (!askFirst || answers->asking)
                co_return false;
            answers->asking = true;
            bool yes = false;
            try {
                yes = co_await askFirst(scheme);
            } catch (...) {
                answers->asking = false;
                throw;
            }
            answers->asking = false;
            answers->byScheme[scheme] = yes;
            if (!yes)
                co_return false;
        } else if (!known->second) {
            co_return false;
        }
        break;
    }
    }
    co_await launcher(url.toString(QUrl::FullyEncoded));
    co_return true;
}
