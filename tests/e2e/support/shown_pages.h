#pragma once

// What a running program's windows show, as the web engine's debugging interface lists it: the
// program is started with QTWEBENGINE_REMOTE_DEBUGGING=<port>, and http://127.0.0.1:<port>/json
// names each page's address and title.

#include <QList>
#include <QString>

struct ShownPage {
    QString url;
    QString title;
};

// The pages ("page" entries) listed now; none when the interface does not answer (yet).
QList<ShownPage> shownPages(quint16 debugPort);
