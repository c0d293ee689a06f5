#pragma once

#include "app/install_layout.h"
#include "site/links/site_reports.h"

#include <QString>
#include <QUrl>

// The program's own pages (the offline page, the page saying that a page stopped), shown from its
// assets as data: documents rather than by their file: address: a local file's page may not reach
// the network at all (the engine refuses with "access denied"), so its way back could never go to
// the site; a data: document may navigate to a web address, and has no access to other local
// files.
namespace assetpage {

// The document of the asset of that name ("assets/offline.html" is
// <program folder>/data/assets/offline.html), without a fragment. Throws Error naming the file
// when it cannot be read.
QUrl document(const layout::ProgramFolder& programFolder, const QString& assetName);

// The document telling the page why it is shown and the address to go back to, in its fragment:
// "reason=<name>&code=<number>&address=<address>", a name of a fixed set and a number, never the
// engine's error text; the address fully percent-encoded so that none of its characters (#, +, &)
// is taken for part of the page's own address. No address: no way back.
QUrl telling(QUrl document, const QUrl& siteAddress, LoadFailureReason reason);

} // namespace assetpage
