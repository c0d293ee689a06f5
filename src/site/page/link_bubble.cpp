#include "site/page/link_bubble.h"

#include "toolkit/widget_tree_filter.h"

#include <QEvent>
#include <QMouseEvent>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>

LinkBubble::LinkBubble(QWebEngineView* view, QWidget* area)
    : QLabel(area)
    , m_view(view) {
    setObjectName(QStringLiteral("linkBubble"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_StyledBackground);
    setTextFormat(Qt::PlainText);
    // An address reads left to right whatever the window's direction.
    setLayoutDirection(Qt::LeftToRight);
    setStyleSheet(QStringLiteral("#linkBubble { background: palette(window); color: "
                                 "palette(window-text); border: 1px solid palette(mid); "
                                 "padding: 3px 8px; }"));
    hide();
    connect(view->page(), &QWebEnginePage::linkHovered, this, &LinkBubble::onHovered);
    // A new page has no link under the pointer until it moves.
    connect(view, &QWebEngineView::loadStarted, this, [this] { onHovered(QString()); });
    area->installEventFilter(this);
    widgettree::filter(view, this); // the pointer's moves over the page, and its leaving
}

QString LinkBubble::address() const {
    return m_address;
}

void LinkBubble::onHovered(const QString& link) {
    m_address = link.isEmpty() ? QString() : QUrl(link).toDisplayString(QUrl::RemovePassword);
    if (m_address.isEmpty()) {
        hide();
        setAccessibleName(QString());
        return;
    }
    setAccessibleName(m_address);
    place();
    show();
    raise();
}

// The bottom corner where a line starts in the program's right-to-left look, the right one, or the
// left one while the pointer is over that.
void LinkBubble::place() {
    const QWidget* area = parentWidget();
    const int widest = std::max(160, area->width() / 2);
    const int padding = 24; // the style's padding and border on both sides
    setText(fontMetrics().elidedText(m_address, Qt::ElideRight, widest - padding));
    adjustSize();
    resize(std::min(width(), widest), height());
    const QRect right(area->width() - width(), area->height() - height(), width(), height());
    move(right.adjusted(0, -8, 0, 0).contains(m_pointer) ? QPoint(0, right.y()) : right.topLeft());
}

bool LinkBubble::eventFilter(QObject* watched, QEvent* event) {
    widgettree::follow(event, this);
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize && isVisible())
            place();
    } else if (event->type() == QEvent::MouseMove) {
        if (auto* widget = qobject_cast<QWidget*>(watched))
            m_pointer = widget->mapTo(parentWidget(),
                                      static_cast<QMouseEvent*>(event)->position().toPoint());
        if (isVisible())
            place();
    } else if (event->type() == QEvent::Leave && watched == m_view) {
        onHovered(QString()); // the pointer has left the page
    }
    return QLabel::eventFilter(watched, event);
}
