#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWebEngineNewWindowRequest;
class QWebEngineView;
class QWidget;
class SitePage;

// Opens the pop-ups a site asks for (window.open with a size: the engine's InNewDialog) in a
// PopupWindow of the program. Only web addresses are opened so. The pop-up's page is made by
// `makePage`, set up as every page of the site app is, so its own requests for a window go where
// the site's go.
class PopupOpener final : public QObject {
    Q_OBJECT
public:
    // Makes the page of a pop-up's view; `window` is the pop-up, which parents its dialogs.
    using MakePage = std::function<SitePage*(QWebEngineView* view, QWidget* window)>;

    PopupOpener(MakePage makePage, QWidget* opener);

    // True when the request was opened as a pop-up; false leaves it to the caller.
    bool open(QWebEngineNewWindowRequest& request);

private:
    MakePage m_makePage;
    QPointer<QWidget> m_opener;
};
