#pragma once

// Driving and measuring real widgets.

#include <QRect>
#include <QString>

class QWidget;

// Sends each character of `text` to `target` as a key press and release, as typing does.
void typeText(QWidget* target, const QString& text);

// Where `widget` lies in the coordinates of `ancestor` (a grab of the ancestor shows it there).
QRect geometryIn(const QWidget* widget, const QWidget* ancestor);
