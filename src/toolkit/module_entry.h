#pragma once

#include <QLibrary>
#include <QString>

// Loads the module at `file` into `library`, kept loaded for the rest of the run, and looks up its
// entry by name. Null when the module cannot be loaded or has no such entry: the library's
// errorString() then says why.
QFunctionPointer resolveEntry(QLibrary& library, const QString& file, const char* entry);

// The same, as the entry's own function type.
template <typename Entry>
Entry resolveEntry(QLibrary& library, const QString& file, const char* entry) {
    return reinterpret_cast<Entry>(resolveEntry(library, file, entry));
}
