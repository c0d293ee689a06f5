#include "e2e/support/shown_pages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>
#include <QUrl>

#include <memory>

QList<ShownPage> shownPages(quint16 debugPort) {
    QNetworkAccessManager network;
    const std::unique_ptr<QNetworkReply> reply(network.get(
        QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json").arg(debugPort)))));
    // A reply that has not finished within five seconds gives no pages; unique_ptr deletes the
    // reply on every path.
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 5000))
        return {};
    QList<ShownPage> pages;
    // A body that is not a JSON array, such as an error page, parses to an empty array and so
    // yields no pages.
    for (const QJsonValue& entry : QJsonDocument::fromJson(reply->readAll()).array()) {
        const QJsonObject page = entry.toObject();
        if (page.value("type").toString() == QLatin1String("page"))
            pages.append({page.value("url").toString(), page.value("title").toString()});
    }
    return pages;
}
