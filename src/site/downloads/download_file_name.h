#pragma once

#include <QString>

namespace downloadname {

// A file name from a site made plain: only its last path part (after '/' or '\'); without
// control characters (C0, DEL, C1) and the marks and overrides that change the direction text is
// shown in (U+061C, U+200E, U+200F, U+202A..U+202E, U+2066..U+2069), which could make
// "photo<U+202E>gpj.exe" look like "photoexe.jpg"; the characters Windows forbids in names
// (< > : " | ? *) replaced by '_'; without leading dots (no hidden files) and without blanks or
// dots at either end. Empty when nothing is left.
QString plain(const QString& fromSite);

} // namespace downloadname
