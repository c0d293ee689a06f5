#pragma once

#include "site/site_web_view.h"
#include "site/support/fake_window_manager.h"
#include "site/web_view_page.h"
#include "site/web_view_page_state.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <memory>

class QWebEnginePage;

// A site page as start-up makes it, in a program folder of its own ("<temp>/Shop.exe" beside
// data/assets/offline.html), with HOME and the XDG folders in a temporary folder, a fake window
// manager and a launcher that only remembers what it was given. The page's root is shown as the
// window.
class SiteFixture final {
public:
    explicit SiteFixture(bool withOfflinePage = true);
    ~SiteFixture();

    void start(const QUrl& site);
    // Ends the page and its profile as a quitting program does; start() may follow again.
    void stop();

    WebViewPageState* state() const;
    SiteWebView* webView() const;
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

    FakeWindowManager windowManager;
    QStringList launched;

private:
    QTemporaryDir m_temp;
    QString m_executable;
    std::unique_ptr<WebViewPage> m_screen;
    std::unique_ptr<ScreenState> m_state;
};

// Runs the event loop until condition holds or timeoutMs has passed; the condition's last value.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 20000);
