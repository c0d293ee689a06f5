#pragma once

#include "toolkit/browser_launcher.h"
#include "toolkit/screen.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <string>

// Sets the native window's title; completes when it is set, or fails with a description.
using WindowTitleSetter = std::function<QCoro::Task<>(const QString& title)>;

// What the site page reaches outside itself; the real parts by default, a test's own otherwise.
struct SiteServices {
    WindowTitleSetter setWindowTitle; // after each load
    std::function<std::string()> executablePath;
    BrowserLauncher openUrl;
};

// The only screen of site mode: the configured site in a web view that fills the window.
class WebViewPage final : public Screen {
public:
    WebViewPage(QString url, SiteServices services);

    const QString url; // the trimmed text of app_config.txt; begins with "http"

    std::unique_ptr<ScreenState> createState() const override;

private:
    SiteServices m_services;
};
