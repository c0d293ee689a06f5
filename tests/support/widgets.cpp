/*
 * typeText delivers synthetic key events synchronously with sendEvent; geometryIn maps the
 * widget's top-left corner into the ancestor's coordinates and keeps the widget's size.
 */
#include "support/widgets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

void typeText(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        // Key code 0 with the character as text: a widget that reads the event's text sees the
        // character, one that reads only the key code sees nothing.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

QRect geometryIn(const QWidget* widget, const QWidget* ancestor) {
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}
