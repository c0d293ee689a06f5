#pragma once

#include "site/site_handlers.h"

#include <QObject>
#include <QPointer>

class QWebEngineNewWindowRequest;
class QWebEnginePage;
class QWebEngineProfile;
class QWidget;

// Opens the pop-ups a site asks for (window.open with a size: the engine's InNewDialog) in a
// PopupWindow of the program. Only web addresses are opened so; a pop-up's own requests for a tab
// or window go where the site's go, through the site page's new-window handler.
class PopupOpener final : public QObject {
    Q_OBJECT
public:
    PopupOpener(QWebEngineProfile* profile, QWidget* opener, SiteHandlers handlers);

    // True when the request was opened as a pop-up; false leaves it to the caller.
    bool open(QWebEngineNewWindowRequest& request);

private:
    void watch(QWebEnginePage* page);

    QWebEngineProfile* m_profile;
    QPointer<QWidget> m_opener;
    SiteHandlers m_handlers;
};
