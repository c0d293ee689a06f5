#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWebEngineNewWindowRequest;
class QWebEngineView;
class QWidget;
class EnginePage;

// Opens the pop-ups a site asks for (window.open with a size: the engine's InNewDialog) in a
// PopupWindow of the program. Only web addresses are opened so. The pop-up's page is made by
// `makePage`, set up as every page of the site app is, so its own requests for a window go where
// the site's go.
class PopupOpener final : public QObject {
    Q_OBJECT
public:
    // Makes the page of a pop-up's view; `window` is the pop-up, which parents its dialogs.
    using MakePage = std::function<EnginePage*(QWebEngineView* view, QWidget* window)>;

    PopupOpener(MakePage makePage, QWidget* opener);

    // At most this many pop-ups are open at once; a site's further requests are refused.
    static constexpr int maxOpen = 5;

    // True when the request was taken as a pop-up: opened, or refused for too many open already
    // (nothing opens for it, neither here nor in the browser); false leaves it to the caller.
    bool open(QWebEngineNewWindowRequest& request);

private:
    MakePage m_makePage;
    QPointer<QWidget> m_opener;
};
