#include "site/zoom/zoom_memory.h"

#include "toolkit/profile_file.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <cmath>
#include <cstdio>

namespace {

// The engine's own limits of the zoom factor.
constexpr qreal smallestZoom = 0.25;
constexpr qreal largestZoom = 5.0;

// Far more than the zooms of every site a person visits.
constexpr qint64 largestFile = 1 << 20;

bool isDefault(qreal factor) {
    return std::abs(factor - 1.0) < 0.001;
}

void report(const QString& file, const QString& why) {
    std::fprintf(stderr, "Zoom of sites in %s: %s\n", qPrintable(QDir::toNativeSeparators(file)),
                 qPrintable(why));
}

} // namespace

ZoomMemory::ZoomMemory(QString file, QObject* parent)
    : QObject(parent)
    , m_file(std::move(file)) {
    const std::optional<QByteArray> json = profilefile::read(m_file, largestFile);
    if (!json)
        return;
    const QJsonObject sites =
        QJsonDocument::fromJson(*json).object().value(QStringLiteral("sites")).toObject();
    for (auto it = sites.begin(); it != sites.end(); ++it) {
        const qreal factor = it.value().toDouble(1.0);
        // A hand-edited factor outside what the engine shows is left out.
        if (factor >= smallestZoom && factor <= largestZoom && !isDefault(factor))
            m_factors.insert(it.key(), factor);
    }
}

QString ZoomMemory::fileFor(const QWebEngineProfile& profile) {
    if (profile.isOffTheRecord() || profile.persistentStoragePath().isEmpty())
        return {};
    return profile.persistentStoragePath() + QStringLiteral("/zoom.json");
}

QString ZoomMemory::siteOf(const QUrl& address) {
    return address.host().toLower();
}

qreal ZoomMemory::factorFor(const QUrl& address) const {
    return m_factors.value(siteOf(address), 1.0);
}

void ZoomMemory::zoom(QWebEnginePage& page, qreal factor) {
    page.setZoomFactor(factor);
    const QString site = siteOf(page.url());
    if (site.isEmpty())
        return; // a page of no site (the offline page) zooms for now only
    if (isDefault(factor) ? m_factors.remove(site) == 0 : m_factors.value(site) == factor)
        return;
    if (!isDefault(factor))
        m_factors.insert(site, factor);
    save();
}

void ZoomMemory::follow(QWebEnginePage* page) {
    // The engine keeps a page's zoom across its navigations; at each new site the site's own is
    // set. Set as the address changes and again as the load starts: set only before, it reaches
    // a page that has no document yet too late, after its first script and paint.
    auto apply = [this, page = QPointer<QWebEnginePage>(page)](const QUrl& address) {
        if (page && !siteOf(address).isEmpty())
            page->setZoomFactor(factorFor(address));
    };
    connect(page, &QWebEnginePage::urlChanged, this, apply);
    connect(page, &QWebEnginePage::loadingChanged, this,
            [apply](const QWebEngineLoadingInfo& info) { apply(info.url()); });
}

void ZoomMemory::save() const {
    if (m_file.isEmpty())
        return;
    QJsonObject sites;
    for (auto it = m_factors.begin(); it != m_factors.end(); ++it)
        sites.insert(it.key(), it.value());
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("sites"), sites}})
                                .toJson(QJsonDocument::Indented);
    if (const QString error = profilefile::write(m_file, json); !error.isEmpty())
        report(m_file, QStringLiteral("not saved: ") + error);
}
