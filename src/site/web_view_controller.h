#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

// The commands the site page's handlers give the web view that reported to them.
class WebViewController {
public:
    virtual ~WebViewController();

    // Evaluates a script in the page now shown; completes when the evaluation is done.
    virtual QCoro::Task<> evaluateJavascript(QString source) = 0;

    // Loads the page stored among the program's assets under assetName ("assets/offline.html"),
    // telling it the site address to go back to; completes when the command has been given.
    virtual QCoro::Task<> loadAssetPage(QString assetName, QUrl siteAddress) = 0;

    // Whether url addresses the asset page of that name (whatever query or fragment it carries).
    virtual bool isAssetPage(const QUrl& url, const QString& assetName) const = 0;
};
