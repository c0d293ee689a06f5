/*
 * Shows the program's own HTML assets in a page as base64 data: documents. For each asset name it
 * remembers the document last shown, so that later addresses can be matched with their fragment
 * ignored. show() reads the asset, records it, and loads it with a fragment carrying the reason
 * and the way back.
 */
#include "site/own_pages/own_pages.h"

#include "core/error.h"

#include <QFile>
#include <QWebEnginePage>

namespace {

// Gives each kind the short name the page reads from its fragment. Unknown, and any value outside
// the enum, falls through to "unknown".
const char* reasonName(LoadFailureKind kind) {
    switch (kind) {
    case LoadFailureKind::NoConnection:
        return "connection";
    case LoadFailureKind::Certificate:
        return "certificate";
    case LoadFailureKind::HttpStatus:
        return "status";
    case LoadFailureKind::UnusableAddress:
        return "address";
    case LoadFailureKind::PageCrashed:
        return "crashed";
    case LoadFailureKind::PageOutOfMemory:
        return "memory";
    case LoadFailureKind::Unknown:
        break;
    }
    return "unknown";
}

} // namespace

const QString OwnPages::offlineAsset = QStringLiteral("assets/offline.html");

OwnPages::OwnPages(QWebEnginePage* page, layout::ProgramFolder programFolder)
    : QObject(page)
    , m_page(page)
    , m_programFolder(std::move(programFolder)) {}

// Searches direct children only; the result is null when the page has no such child.
OwnPages* OwnPages::of(const QWebEnginePage* page) {
    return page->findChild<OwnPages*>(QString(), Qt::FindDirectChildrenOnly);
}

void OwnPages::show(const QString& assetName, const QUrl& back, LoadFailureReason reason) {
    const QUrl shown = document(m_programFolder, assetName);
    // The document is stored without its fragment, which is what isShown and isOwn compare
    // against. Showing the same asset again replaces the entry.
    m_shown[assetName] = shown;
    m_page->load(telling(shown, back, reason));
}

bool OwnPages::isShown(const QUrl& url, const QString& assetName) const {
    const auto shown = m_shown.find(assetName);
    return shown != m_shown.end() && url.adjusted(QUrl::RemoveFragment) == shown->second;
}

bool OwnPages::isOwn(const QUrl& url) const {
    const QUrl document = url.adjusted(QUrl::RemoveFragment);
    for (const auto& [asset, shown] : m_shown)
        if (document == shown)
            return true;
    return false;
}

QUrl OwnPages::document(const layout::ProgramFolder& programFolder, const QString& assetName) {
    const QString path = QString::fromStdString(programFolder.assetPath(assetName.toStdString()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("The page " + path.toStdString() +
                    " cannot be read: " + file.errorString().toStdString());
    // The whole file is embedded, so the address grows with the asset, and the file is read again
    // on every call.
    return QUrl(QStringLiteral("data:text/html;charset=utf-8;base64,") +
                QString::fromLatin1(file.readAll().toBase64()));
}

QUrl OwnPages::telling(QUrl document, const QUrl& back, LoadFailureReason reason) {
    QString fragment = QStringLiteral("reason=%1&code=%2")
                           .arg(QLatin1String(reasonName(reason.kind)))
                           .arg(reason.code);
    if (!back.isEmpty())
        fragment += QStringLiteral("&address=") +
                    QString::fromLatin1(QUrl::toPercentEncoding(back.toString(QUrl::FullyEncoded)));
    document.setFragment(fragment, QUrl::StrictMode);
    return document;
}
