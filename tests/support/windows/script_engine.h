#pragma once

#include <string>

namespace windows_test {

// Runs VBScript text with the system's VBScript engine, hosted in this process, as the Script
// Host does once it has read a script file into Unicode text. Answers the engine's error
// description, or an empty text when the script ran without error.
std::string runVbscriptText(const std::wstring& script);

} // namespace windows_test
