#include "site/page/answered_later.h"

// The engine's page table is read through the dynamic linker's own records on Linux; on Windows
// the page keeps asking through its own functions.
namespace answeredlater {

bool take(QWebEnginePage&, Handlers) {
    return false;
}

void forget(QWebEnginePage&) {}

} // namespace answeredlater
