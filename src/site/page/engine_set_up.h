#pragma once

#include <QString>

// What the web engine takes once per process, before its first profile starts it: the folder of
// its spelling dictionaries, the desktop's dark or light choice, and the way its views are drawn.
// The first site page of a process makes them; every later one (an app the engine host opens)
// finds them made and waits for nothing: no D-Bus question, no file, no OpenGL.
//
// The dark choice is asked on a thread of its own while the rest is made, and waited for a few
// frames at most: the engine takes it only as it starts, and a desktop that has not answered by
// then leaves the pages of this run in the light look (the GTK theme still counts).
namespace enginesetup {

// Makes the set-up, the first time, with the dictionaries of the data folder `dataFolder` (the
// first app's; every app of one engine has the same build). Answers the folder the engine reads
// its dictionaries from, for every profile of the process.
const QString& once(const QString& dataFolder);

} // namespace enginesetup
