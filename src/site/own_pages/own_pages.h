#pragma once

#include "core/install_layout.h"
#include "site/own_pages/load_failure.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <map>

class QWebEnginePage;

// The program's own pages in one page of the site: the offline page, which also says that the page
// stopped (its process crashed, or was ended for its memory). Both the page's load reports and its
// recovery from a lost process show them here, and ask here whether an address is one of them.
//
// Each is an asset of the program shown as a data: document rather than by its file: address: a
// local file's page may not reach the network at all (the engine refuses with "access denied"), so
// its way back could never go to the site; a data: document may navigate to a web address, has no
// access to other local files, and no site can open one in the main frame. Lives as the page's
// child; every page of the site has one, made with the page.
class OwnPages final : public QObject {
    Q_OBJECT
public:
    static const QString offlineAsset; // "assets/offline.html"

    OwnPages(QWebEnginePage* page, layout::ProgramFolder programFolder);

    // The one made with that page.
    static OwnPages* of(const QWebEnginePage* page);

    // Shows the asset of that name ("assets/offline.html" is
    // <program folder>/data/assets/offline.html) in the page, telling it why and the address to go
    // back to (none when empty). Throws Error naming the file when it cannot be read.
    void show(const QString& assetName, const QUrl& back, LoadFailureReason reason);

    // Whether url is the address the asset of that name was last shown under here, whatever its
    // fragment.
    bool isShown(const QUrl& url, const QString& assetName) const;
    // Whether url is any of the program's own pages shown here.
    bool isOwn(const QUrl& url) const;

    // The document of an asset, without a fragment. Throws Error naming the file when it cannot be
    // read.
    static QUrl document(const layout::ProgramFolder& programFolder, const QString& assetName);
    // The document telling the page why it is shown and the address to go back to, in its
    // fragment: "reason=<name>&code=<number>&address=<address>", a name of a fixed set and a
    // number, never the engine's error text; the address fully percent-encoded so that none of its
    // characters (#, +, &) is taken for part of the page's own address. No address: no way back.
    static QUrl telling(QUrl document, const QUrl& back, LoadFailureReason reason);

private:
    QWebEnginePage* m_page;
    const layout::ProgramFolder m_programFolder;
    std::map<QString, QUrl> m_shown; // the document each asset was last shown as
};
