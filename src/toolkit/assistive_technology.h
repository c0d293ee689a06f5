#pragma once

#include <chrono>

// Screen readers and other assistive technologies in the site apps' pages. The web engine builds
// a page's accessibility tree only when it is told so before its first page, and Qt's own
// accessibility, which hands that tree to the reader, connects to the accessibility bus only when
// the bus said so as the application started. Both are decided here, once per process, before the
// toolkit starts: no window waits on the question then.
namespace assistivetechnology {

// Whether an assistive technology is on: Qt's own switch (QT_LINUX_ACCESSIBILITY_ALWAYS_ON), else
// the accessibility bus's status on the session bus (IsEnabled or ScreenReaderEnabled), asked with
// `patience` at most. Off without a session bus or an accessibility bus (neither is started for
// the question).
bool isOn(std::chrono::milliseconds patience);

// A site app's start, before the application object: when an assistive technology is on, Qt's
// accessibility connects whichever status said so, and the engine builds the accessibility tree
// of every page it shows, in each app this process's engine opens. Nothing changes otherwise, so
// nobody pays for the trees. Returns whether it is on.
bool prepareWebEngine();

} // namespace assistivetechnology
