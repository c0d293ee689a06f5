#include "site/external_link_policy.h"

#include <QSet>

ExternalLinkPolicy::Kind ExternalLinkPolicy::kindOf(const QUrl& url) {
    // QUrl gives the scheme in lower case; an address without one is nothing to hand over.
    const QString scheme = url.scheme();
    if (scheme.isEmpty() || !url.isValid())
        return Kind::Never;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return Kind::Web;
    if (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel"))
        return Kind::System;
    // Handed to the system, these would open local files, run script text, show documents made up
    // by the page, or reach the engine's and the toolkit's internal pages.
    static const QSet<QString> never{
        QStringLiteral("file"),
        QStringLiteral("javascript"),
        QStringLiteral("data"),
        QStringLiteral("view-source"),
        QStringLiteral("about"),
        QStringLiteral("blob"),
        QStringLiteral("filesystem"),
        QStringLiteral("chrome"),
        QStringLiteral("chrome-error"),
        QStringLiteral("chrome-extension"),
        QStringLiteral("chrome-untrusted"),
        QStringLiteral("devtools"),
        QStringLiteral("qrc"),
        QStringLiteral("ws"),
        QStringLiteral("wss"),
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
    if (never.contains(scheme))
        return Kind::Never;
    return Kind::AskFirst;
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
