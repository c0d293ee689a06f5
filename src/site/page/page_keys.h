#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QWidget;

// The program's keys that a page may want for itself (find, print, reload, back and forward, zoom,
// full screen): the page gets such a key first, and the program's action runs only when the page
// left it alone (no preventDefault()). The engine hands a key the page did not take back to the
// view's parent, the area, as a key press; a key that one of the program's own widgets inside the
// area (the find bar) does not use reaches the area the same way. Keys a page must never take
// (closing, Alt+Home) are shortcuts instead, which run before the page sees the key.
//
// One per area, made by the first binding there; lives as the area's child.
class PageKeys final : public QObject {
    Q_OBJECT
public:
    // The area's keys, made when missing.
    static PageKeys* of(QWidget* area);

    // Runs `action` for any of `keys` that the page leaves alone inside the area, while `owner`
    // lives.
    void bind(const QList<QKeySequence>& keys, QObject* owner, std::function<void()> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PageKeys(QWidget* area);
    const std::function<void()>* actionFor(QKeyCombination pressed) const;

    struct Binding {
        QKeyCombination keys;
        QPointer<QObject> owner;
        std::function<void()> action;
    };
    std::vector<Binding> m_bindings;
};
