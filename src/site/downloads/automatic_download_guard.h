#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <map>
#include <vector>

class QMessageBox;
class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWidget;

// Keeps a page from filling the Downloads folder on its own. A download the user started (a
// click or a key in the page since the last download) goes ahead, and so does the first one a
// page starts by itself; another one soon after asks the user once whether the site may download
// several files, and that answer holds for the site from then on.
class AutomaticDownloadGuard final : public QObject {
    Q_OBJECT
public:
    // Lives as the child of `owner`, over whose window the question is when the download's page
    // has no view of its own.
    explicit AutomaticDownloadGuard(QWidget* owner);

    // Watches `area` (a page's view and what it holds) for the user's clicks and keys.
    void watch(QWidget* area);

    // Whether the download may go ahead now. A download that needs the user's leave is refused
    // for now and held back while the question is up (the page disabled meanwhile, see
    // page_dialog.h), then started again if the user allows the site's downloads.
    bool allows(QWebEngineDownloadRequest* download);

    static QString question(const QString& site);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ask(const QString& site, QWidget* pageWidget);
    void answered(const QString& site, bool allowed);

    QPointer<QWidget> m_owner;
    bool m_userActed = false;          // a click or key in the page not yet used by a download
    QElapsedTimer m_lastDownload;      // invalid before the first
    std::map<QString, bool> m_answers; // by site
    QPointer<QMessageBox> m_question;
    struct HeldBack {
        QPointer<QWebEnginePage> page;
        QUrl url;
        QString name;
        QString site;
    };
    std::vector<HeldBack> m_heldBack;
};
