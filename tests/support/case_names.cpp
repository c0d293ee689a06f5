/*
 * Each byte other than an ASCII letter, digit or underscore becomes '_', so "file-chooser 2"
 * becomes "file_chooser_2". A multi-byte UTF-8 character becomes one underscore per byte.
 */
#include "support/case_names.h"

std::string caseName(std::string name) {
    for (char& c : name) {
        const bool allowed =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!allowed)
            c = '_';
    }
    return name;
}
