#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QWebEngineFindTextResult;
class QWebEngineView;

// Find in page: a small bar over the top corner of the view, opened with Ctrl+F when the page
// leaves that key alone (a web editor with a search of its own takes it). Typing finds the
// text, Enter and Shift+Enter go to the next and the previous match, the bar shows "n/m", and
// Escape closes it and clears the highlight. Made the first time it is asked for.
class FindBar final : public QWidget {
    Q_OBJECT
public:
    // Binds Ctrl+F inside `area` (the view's parent, which the bar covers a corner of), after the
    // page (see PageKeys).
    static void install(QWebEngineView* view, QWidget* area);
    // The bar of that area, made when missing, shown and focused.
    static FindBar* open(QWebEngineView* view, QWidget* area);

    QLineEdit* field() const;
    QLabel* counter() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FindBar(QWebEngineView* view, QWidget* area);
    void find(bool backward);
    void onFound(const QWebEngineFindTextResult& result);
    void dismiss();
    void place();

    QWebEngineView* m_view;
    QLineEdit* m_field;
    QLabel* m_counter;
};
