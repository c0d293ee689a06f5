#include "site/page/page_keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

// A symbol that needs Shift on some keyboards (plus on a US keyboard is Shift and "="): its key
// with Shift is the same key as without.
bool isShiftedSymbol(Qt::Key key) {
    return key > Qt::Key_Space && key < Qt::Key_AsciiTilde &&
           !(key >= Qt::Key_0 && key <= Qt::Key_9) && !(key >= Qt::Key_A && key <= Qt::Key_Z);
}

} // namespace

PageKeys* PageKeys::of(QWidget* area) {
    if (auto* keys = area->findChild<PageKeys*>(QString(), Qt::FindDirectChildrenOnly))
        return keys;
    return new PageKeys(area);
}

PageKeys::PageKeys(QWidget* area)
    : QObject(area) {
    area->installEventFilter(this);
}

void PageKeys::bind(const QList<QKeySequence>& keys, QObject* owner, std::function<void()> action) {
    for (const QKeySequence& sequence : keys)
        if (!sequence.isEmpty())
            m_bindings.push_back(Binding{sequence[0], owner, action});
}

const std::function<void()>* PageKeys::actionFor(QKeyCombination pressed) const {
    for (const Binding& binding : m_bindings)
        if (binding.owner && binding.keys == pressed)
            return &binding.action;
    return nullptr;
}

bool PageKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad's plus, minus and digits are the same keys as the main ones.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const auto pressed = Qt::Key(key->key());
    const std::function<void()>* action = actionFor(QKeyCombination(modifiers, pressed));
    if (!action && (modifiers & Qt::ShiftModifier) && isShiftedSymbol(pressed))
        action = actionFor(QKeyCombination(modifiers & ~Qt::ShiftModifier, pressed));
    if (!action)
        return QObject::eventFilter(watched, event);
    key->accept();
    // The action may delete the area (and this with it): nothing of this is used after it.
    const std::function<void()> run = *action;
    run();
    return true;
}
