#pragma once

#include <QWidget>

class QWebEngineProfile;
class QWebEngineView;
class SitePage;

// A small window of the program for a page the site opened as a pop-up (a "sign in with …"
// window): same profile as the site, so the sign-in's cookies are the site's; the page keeps its
// opener, so it can report back; it closes itself when the page calls window.close(). Titled with
// the page's title, or its host until the page has one. Deletes itself when closed.
class PopupWindow final : public QWidget {
    Q_OBJECT
public:
    PopupWindow(QWebEngineProfile* profile, QWidget* opener, QSize requestedSize);
    ~PopupWindow() override;

    SitePage* page() const;
    QWebEngineView* view() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void updateTitle();

    QWebEngineView* m_view = nullptr;
    SitePage* m_page = nullptr;
    bool m_closing = false;
};
