#pragma once

#include <QUrl>

// What the site page's concerns all ask of an address.
namespace webaddress {

// An http or https address: what the engine shows itself and the browser opens.
bool isWeb(const QUrl& url);

// The site part of an address, as permissions and downloads name a site: scheme, host and port,
// without the user, path, query and fragment.
QUrl siteOf(const QUrl& url);

} // namespace webaddress
