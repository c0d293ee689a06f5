#pragma once

#include "site/popups/popup_opener.h"

#include <QWidget>

class QWebEngineView;
class EnginePage;

// A small window of the program for a page the site opened as a pop-up (a "sign in with …"
// window). Its page is set up by `makePage` as every page of the site app is (same profile as the
// site, so the sign-in's cookies are the site's); what is a pop-up's own: the size the page asked
// for, the opener the page keeps (so it can report back), and closing itself when the page calls
// window.close(). Titled with the page's title, or its host until the page has one. Deletes itself
// when closed.
class PopupWindow final : public QWidget {
    Q_OBJECT
public:
    PopupWindow(const PopupOpener::MakePage& makePage, QWidget* opener, QSize requestedSize);
    ~PopupWindow() override;

    EnginePage* page() const;
    QWebEngineView* view() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void updateTitle();

    QWebEngineView* m_view = nullptr;
    EnginePage* m_page = nullptr;
    bool m_closing = false;
};
