#pragma once

#include <QString>

// The question a page asks through its beforeunload handler (unsaved work) when it is closed or
// left: the engine hands it to the page's confirm() in a fixed English text of its own, which
// the program puts in its own words.
namespace leavequestion {

// Whether a confirm() text is the engine's beforeunload question.
bool isEngineQuestion(const QString& text);

QString title();
QString text();
QString leaveLabel();
QString stayLabel();

} // namespace leavequestion
