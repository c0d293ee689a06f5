#include "site/web_address.h"

namespace webaddress {

bool isWeb(const QUrl& url) {
    // QUrl gives the scheme in lower case.
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

QUrl siteOf(const QUrl& url) {
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                        QUrl::RemoveFragment | QUrl::StripTrailingSlash);
}

} // namespace webaddress
