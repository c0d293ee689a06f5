#pragma once

#include <string>

// The bytes of a Windows Script Host script file for a script held as UTF-8 text. The Script Host
// reads a file without a byte-order mark in the system's ANSI code page, so a UTF-8 script that
// holds a non-ASCII letter (a user folder named in Arabic, say) would reach it garbled. A pure
// ASCII script is returned as its exact bytes; any other script becomes UTF-16LE behind the
// byte-order mark FF FE, which the Script Host reads as Unicode. Throws Error when the text is not
// valid UTF-8.
std::string scriptFileBytes(const std::string& utf8Script);
