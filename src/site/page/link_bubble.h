#pragma once

#include <QLabel>
#include <QPointer>

class QWebEngineView;

// Where a link goes: while the pointer rests on a link of the page, the link's address (its real
// target, as the engine resolved it, without a password) in a small bubble at the bottom corner
// of the area where a line starts in the program's right-to-left look (the right one), as browsers
// show it.
// The bubble moves to the other corner while the pointer is over it, and goes when the pointer
// leaves the link. A long address is shortened at its end; the accessible name holds it whole.
// A child of the area, which it covers a corner of.
class LinkBubble final : public QLabel {
    Q_OBJECT
public:
    LinkBubble(QWebEngineView* view, QWidget* area);

    // The address shown, whole; empty while hidden.
    QString address() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onHovered(const QString& link);
    void place();

    QPointer<QWebEngineView> m_view;
    QString m_address;
    QPoint m_pointer{-1, -1}; // where the pointer last moved over the page, in the area
};
