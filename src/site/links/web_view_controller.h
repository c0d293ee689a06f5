#pragma once

#include "site/links/site_reports.h"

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
    // telling it the site address to go back to (none when empty) and why the site is not shown;
    // completes when the command has been given, fails with Error when the asset cannot be read.
    virtual QCoro::Task<> loadAssetPage(QString assetName, QUrl siteAddress,
                                        LoadFailureReason reason) = 0;

    // Whether url is the address the asset page of that name was shown under (whatever fragment).
    virtual bool isAssetPage(const QUrl& url, const QString& assetName) const = 0;
};
