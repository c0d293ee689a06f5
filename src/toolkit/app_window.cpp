#include "toolkit/app_window.h"

#include <QWidget>

namespace {

// Kept on the window, which every copy of the toolkit's code in the process shares (the site
// page lives in a module of its own).
constexpr char appWindowProperty[] = "tessarineAppWindow";

} // namespace

void markAppWindow(QWidget& window) {
    window.setProperty(appWindowProperty, true);
}

QWidget* appWindowOf(const QWidget* widget) {
    for (QWidget* window = widget ? widget->window() : nullptr; window;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        if (window->property(appWindowProperty).toBool())
            return window;
    }
    return nullptr;
}
