#include "site/popups/popup_window.h"

#include "site/page/engine_page.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineView>

PopupWindow::PopupWindow(const PopupOpener::MakePage& makePage, QWidget* opener,
                         QSize requestedSize)
    : QWidget(opener, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose, false); // see closeEvent
    m_view = new QWebEngineView(this);
    m_page = makePage(m_view, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    // The size the page asked for, within what a screen can show.
    const QSize fallback(520, 640);
    QSize size = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : fallback;
    if (const QScreen* screen = opener ? opener->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize());
    resize(size.expandedTo(QSize(200, 150)));

    connect(m_page, &QWebEnginePage::titleChanged, this, &PopupWindow::updateTitle);
    connect(m_page, &QWebEnginePage::urlChanged, this, &PopupWindow::updateTitle);
    // window.close() closes the window through the page set-up's close guard, like any close.
    // A close while one of the page's dialogs is up waits until the page's call has returned.
    connect(
        m_page, &EnginePage::dialogAnswered, this,
        [this] {
            if (m_closing)
                deleteLater();
        },
        Qt::QueuedConnection);
    updateTitle();
}

PopupWindow::~PopupWindow() {
    delete m_view; // the page before the profile, which the site's view owns
}

EnginePage* PopupWindow::page() const {
    return m_page;
}

QWebEngineView* PopupWindow::view() const {
    return m_view;
}

void PopupWindow::updateTitle() {
    const QString title = m_page->title();
    const QString host = m_page->url().host();
    // The engine reports the address as the title of a page that declares none.
    setWindowTitle(!title.isEmpty() && title != m_page->url().toString() ? title
                   : !host.isEmpty()                                     ? host
                                                                         : title);
}

void PopupWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    m_closing = true;
    if (m_page->dialogs().isAsking()) {
        m_page->dialogs().cancel(); // deleted once the page's dialog call has returned
        hide();
        return;
    }
    hide();
    deleteLater();
}
