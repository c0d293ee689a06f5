#pragma once

#include "site/screen/browsing_area.h"
#include "site/screen/web_view_page.h"
#include "site/screen/web_view_page_state.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

class QWebEnginePage;

// A site page as start-up makes it, in a program folder of its own ("<temp>/Shop.exe" beside
// data/assets/offline.html and the built modules in data/lib/), with HOME and the XDG folders in a
// temporary folder, a title setter and a launcher that only remember what they were given. The
// page's root is shown as the window.
class SiteFixture final {
public:
    explicit SiteFixture(bool withOfflinePage = true);
    ~SiteFixture();

    void start(const QUrl& site);
    // The address as start-up hands it over: the configuration's text, whatever it holds.
    void start(const QString& address);
    // Ends the page and its profile as a quitting program does; start() may follow again.
    void stop();

    WebViewPageState* state() const;
    BrowsingArea* webView() const;
    QWebEnginePage* page() const;
    QString homeFolder() const;
    QString downloadsFolder() const;
    // The file where the page's profile keeps the user's permission answers.
    QString permissionsFile() const;
    // Writes that file as if the user had answered for origin and feature before.
    void rememberPermission(const QUrl& origin, const QString& feature, bool allowed);

    // Runs a script in the page shown and returns its result (invalid after 10 s without one).
    QVariant evaluate(const QString& script);
    // Clicks the centre of the first element matching selector with a real mouse event.
    void click(const QString& selector, Qt::MouseButton button = Qt::LeftButton);

    QStringList titles;
    QString titleFailure; // every title request fails with it while it is not empty
    QStringList launched;

private:
    QTemporaryDir m_temp;
    QString m_executable;
    std::unique_ptr<WebViewPage> m_screen;
    std::unique_ptr<ScreenState> m_state;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
