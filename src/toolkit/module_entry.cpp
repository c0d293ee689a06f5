/*
 * Loads a module that is never unloaded, then resolves one named entry point from it.
 */
#include "toolkit/module_entry.h"

QFunctionPointer resolveEntry(QLibrary& library, const QString& file, const char* entry) {
    library.setFileName(file);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    return library.resolve(entry);
}
