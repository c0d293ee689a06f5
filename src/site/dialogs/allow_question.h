#pragma once

#include <QString>

class QAbstractButton;
class QMessageBox;
class QWidget;

// The question whether a site may do something (use a feature, download several files): Arabic,
// right to left, "السماح" or "الرفض", where Enter and Escape alone both answer no. The caller shows
// it and reads the answer from the button clicked.
struct AllowQuestion {
    QMessageBox* box;
    QAbstractButton* allow;
};

namespace allowquestion {

// A question box over `parent` (none: a window of its own).
AllowQuestion make(QWidget* parent, const QString& title, const QString& text);

} // namespace allowquestion
