/*
 * Loads one of the program's assets as a base64 data: URL, then adds a fragment telling that page
 * why it is shown and where to go back.
 */
#include "site/links/asset_page.h"

#include "app/error.h"

#include <QFile>

namespace assetpage {

namespace {

// Maps each failure kind to the fixed name the page reads from the fragment. Unknown, and any
// value outside the enum, fall through to "unknown".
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

QUrl document(const layout::ProgramFolder& programFolder, const QString& assetName) {
    const QString path = QString::fromStdString(programFolder.assetPath(assetName.toStdString()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("The page " + path.toStdString() +
                    " cannot be read: " + file.errorString().toStdString());
    // The whole file is read at once and base64-encoded, so any bytes in it survive inside the
    // URL.
    return QUrl(QStringLiteral("data:text/html;charset=utf-8;base64,") +
                QString::fromLatin1(file.readAll().toBase64()));
}

QUrl telling(QUrl document, const QUrl& siteAddress, LoadFailureReason reason) {
    // For example, a certificate failure with code 0 gives "reason=certificate&code=0".
    QString fragment = QStringLiteral("reason=%1&code=%2")
                           .arg(QLatin1String(reasonName(reason.kind)))
                           .arg(reason.code);
    if (!siteAddress.isEmpty())
        fragment +=
            QStringLiteral("&address=") +
            QString::fromLatin1(QUrl::toPercentEncoding(siteAddress.toString(QUrl::FullyEncoded)));
    document.setFragment(fragment, QUrl::StrictMode);
    return document;
}

} // namespace assetpage
