/*
 * Converts UTF-8 text held in a std::string into a QString.
 */
#include "toolkit/utf8_text.h"

QString qString(const std::string& utf8) {
    return QString::fromStdString(utf8);
}
