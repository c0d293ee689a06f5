#pragma once

#include <string>

// The text of a script file as UTF-8. A file that starts with the byte-order mark FF FE is
// UTF-16LE (how the installer writes scripts that hold non-ASCII text); any other file is strict
// UTF-8, a leading EF BB BF skipped. Throws Error naming the file when it cannot be read or
// decoded.
std::string readScriptSource(const std::string& path);
