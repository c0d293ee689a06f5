/*
 * Runs find-in-page over a web view from a bar that is a direct child of the area. install binds
 * the find keys through PageKeys, and each press goes to open, which reuses the area's bar or
 * makes one. Typing calls find, which asks the page to search; the page answers through
 * findTextFinished, which onFound turns into the counter. The bar's event filter watches its own
 * field for Enter, Shift+Enter and Escape, and the area to keep its place on resize; dismiss hides
 * the bar and clears the page's search.
 */
#include "site/page/find_bar.h"

#include "site/page/page_keys.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineView>

void FindBar::install(QWebEngineView* view, QWidget* area) {
    PageKeys::of(area)->bind(QKeySequence::keyBindings(QKeySequence::Find), view,
                             [view, area] { open(view, area); });
}

FindBar* FindBar::open(QWebEngineView* view, QWidget* area) {
    // Only direct children are searched, and open makes a bar only when none is found, so repeated
    // presses reuse one bar and only show, focus and select it again.
    auto* bar = area->findChild<FindBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar)
        bar = new FindBar(view, area);
    bar->place();
    bar->show();
    bar->raise();
    bar->m_field->setFocus(Qt::ShortcutFocusReason);
    // Selecting the old text lets the next typing replace the last search.
    bar->m_field->selectAll();
    return bar;
}

FindBar::FindBar(QWebEngineView* view, QWidget* area)
    : QWidget(area)
    , m_view(view) {
    setObjectName(QStringLiteral("findBar"));
    // Right to left, the field sits at the right and the counter to its left.
    setLayoutDirection(Qt::RightToLeft);
    // A panel hanging from the top edge, so that it reads as the program's own and not as part
    // of the page it covers.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#findBar { background: palette(window); border: 1px solid "
                                 "palette(mid); border-top: none; border-bottom-left-radius: 6px; "
                                 "border-bottom-right-radius: 6px; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(QStringLiteral("ابحث في الصفحة"));
    m_field->setClearButtonEnabled(true);
    m_field->setMinimumWidth(220);
    // The field's keys pass through eventFilter first, so Enter and Escape are taken before the
    // line edit handles them.
    m_field->installEventFilter(this);
    m_counter = new QLabel(this);
    m_counter->setMinimumWidth(48);
    m_counter->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_field);
    layout->addWidget(m_counter);
    area->installEventFilter(this); // to stay in its corner when the area is resized

    // textEdited fires only for the person's edits, so text set from code starts no search.
    connect(m_field, &QLineEdit::textEdited, this, [this] { find(false); });
    connect(view->page(), &QWebEnginePage::findTextFinished, this, &FindBar::onFound);
}

QLineEdit* FindBar::field() const {
    return m_field;
}

QLabel* FindBar::counter() const {
    return m_counter;
}

void FindBar::find(bool backward) {
    const QString text = m_field->text();
    // An empty query clears the page's highlight and the counter; onFound also ignores results
    // while the field is empty.
    if (text.isEmpty()) {
        m_view->page()->findText(QString());
        m_counter->clear();
        return;
    }
    m_view->page()->findText(text,
                             backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

void FindBar::onFound(const QWebEngineFindTextResult& result) {
    // A result arriving after dismiss, or after the field was emptied, is dropped so that no stale
    // count comes back.
    if (isHidden() || m_field->text().isEmpty())
        return;
    // For example, the second of five matches reads "2/5".
    m_counter->setText(
        QStringLiteral("%1/%2").arg(result.activeMatch()).arg(result.numberOfMatches()));
}

void FindBar::dismiss() {
    hide();
    m_counter->clear();
    m_view->page()->findText(QString()); // clears the highlight
    m_view->setFocus();
}

// The top corner where a line ends, as browsers have it: the left one in the right-to-left look.
void FindBar::place() {
    adjustSize();
    // Twelve pixels in from the left and flush with the top, where the style leaves off the top
    // border.
    move(12, 0);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Each press repeats findText with the same text, which moves to the next match; with
            // Shift it moves to the previous one.
            find(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            dismiss();
            return true;
        }
    } else if (watched == parent() && event->type() == QEvent::Resize && isVisible()) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}
