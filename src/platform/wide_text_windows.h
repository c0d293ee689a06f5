#pragma once

#include <string>

// UTF-8 <-> UTF-16 at the Windows API boundary. The core holds UTF-8; every wide-character call
// converts here. Text that cannot be converted (invalid UTF-8, an unpaired surrogate) throws Error.
namespace platform::windows {

std::wstring toWide(const std::string& utf8);
std::string fromWide(const std::wstring& utf16);
std::string fromWide(const wchar_t* utf16);

// The system's message for an error code of GetLastError, in UTF-8, followed by the code:
// "Access is denied. (error 5)".
std::string systemMessage(unsigned long errorCode);

} // namespace platform::windows
