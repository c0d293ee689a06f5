#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

class QWebEngineProfile;
class QWebEnginePage;

// The zoom the user chose for each site, kept in one small JSON file beside the profile's data so
// that a site comes back at its zoom after a restart. A site is a host name, as browsers keep
// zoom: every page of a host, whatever its scheme or port, shares one zoom. The default zoom is
// not stored.
class ZoomMemory final : public QObject {
    Q_OBJECT
public:
    // An empty file remembers for this run only. The file is read now (it is a few bytes; anything
    // else in its place is reported and replaced at the next zoom).
    ZoomMemory(QString file, QObject* parent);

    // The file beside the profile's own data; empty for a profile that keeps nothing on disk.
    static QString fileFor(const QWebEngineProfile& profile);

    qreal factorFor(const QUrl& address) const; // 1.0 for a site never zoomed
    // Sets the zoom of `page` and remembers it for the site it shows.
    void zoom(QWebEnginePage& page, qreal factor);
    // Gives `page` each site's zoom as it goes to that site.
    void follow(QWebEnginePage* page);

private:
    static QString siteOf(const QUrl& address);
    void save() const;

    const QString m_file;
    QHash<QString, qreal> m_factors; // site -> zoom factor
};
