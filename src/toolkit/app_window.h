#pragma once

class QWidget;

// The app window a widget belongs to. In a process that holds several site apps, each app has one
// main window; every other window of the app (a pop-up, a dialog) was opened from it, or from a
// window opened from it, and so on up.
void markAppWindow(QWidget& window);

// The marked window `widget` is in or was opened from; null for a widget of no app.
QWidget* appWindowOf(const QWidget* widget);
