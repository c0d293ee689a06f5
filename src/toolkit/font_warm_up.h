#pragma once

#include <QFont>
#include <QString>

#include <thread>

// The toolkit's font database and its choice of fallback fonts, made on another core while a
// screen is built. Both are kept for the whole process and shared by its threads: the first text
// the screen measures finds them made, where it would read every installed font and sort them for
// each script first. The fonts themselves are loaded by each thread for its own use, so those
// stay with the screen.
namespace fontwarmup {

// Makes the database and the fallbacks `font` takes for the scripts of `sample`. Returns the
// thread doing it (joined when it goes). The application object must exist.
std::jthread start(const QFont& font, const QString& sample);

} // namespace fontwarmup
