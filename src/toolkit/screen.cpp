#include "toolkit/screen.h"

ScreenState::ScreenState()
    : m_root(new QWidget) {}

ScreenState::~ScreenState() {
    // The root normally belongs to the window by now; it is ours only when it was never shown.
    if (m_root && !m_root->parent())
        delete m_root;
}

void ScreenState::initState() {}

void ScreenState::setState(const std::function<void()>& change) {
    change();
    build();
}

QWidget* ScreenState::root() const {
    return m_root;
}

Screen::~Screen() = default;
