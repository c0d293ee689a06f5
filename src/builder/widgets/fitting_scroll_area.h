#pragma once

#include <QScrollArea>

// A vertical scroll area for a form whose content stretches to fill it: the content is never
// shorter than the area, and it scrolls only while the area is shorter than the content's minimum
// height (at the area's width). The scroll bar's presence is decided at each resize and each
// change of the content, at once, so no frame shows a stale bar; while the area is hidden it waits
// for its showing, since no frame shows it and its size is not yet known. No frame of its own, no
// focus of its own; a control that takes the focus is scrolled into view.
class FittingScrollArea final : public QScrollArea {
    Q_OBJECT
public:
    explicit FittingScrollArea(QWidget* parent = nullptr);

    // Takes the content, as QScrollArea::setWidget, and lets the page behind show through it.
    void setContent(QWidget* content);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void decideScrollBar();
};
