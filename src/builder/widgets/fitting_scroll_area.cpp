#include "builder/widgets/fitting_scroll_area.h"

#include <QEvent>
#include <QLayout>
#include <QScrollBar>

FittingScrollArea::FittingScrollArea(QWidget* parent)
    : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
}

void FittingScrollArea::setContent(QWidget* content) {
    setWidget(content);
    content->setAutoFillBackground(false);
    content->installEventFilter(this);
    decideScrollBar();
}

bool FittingScrollArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        decideScrollBar();
    return QScrollArea::eventFilter(watched, event);
}

void FittingScrollArea::resizeEvent(QResizeEvent* event) {
    decideScrollBar();
    QScrollArea::resizeEvent(event);
}

void FittingScrollArea::showEvent(QShowEvent* event) {
    decideScrollBar();
    QScrollArea::showEvent(event);
}

// Measured at the full width: content that fits there needs no bar, and content that does not
// fit there fits still less beside a bar.
void FittingScrollArea::decideScrollBar() {
    QWidget* content = widget();
    // Measuring the content lays out all its text, the costliest step of a form's first frame.
    if (!content || !isVisible())
        return;
    const int width = contentsRect().width();
    const QLayout* layout = content->layout();
    const int needed = layout && layout->hasHeightForWidth()
                           ? layout->totalMinimumHeightForWidth(width)
                           : content->minimumSizeHint().height();
    const Qt::ScrollBarPolicy policy =
        needed > contentsRect().height() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (policy != verticalScrollBarPolicy())
        setVerticalScrollBarPolicy(policy);
}
