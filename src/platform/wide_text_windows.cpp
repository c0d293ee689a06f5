/*
 * Converts between the core's UTF-8 and the Windows API's UTF-16 with the system's conversion
 * calls, each made twice. The first call passes no output buffer and learns the length, and the
 * second writes into a string of exactly that size. Both directions pass the invalid-character
 * flags, so bad input throws Error instead of being replaced. systemMessage turns the system's
 * text for an error code into UTF-8 through fromWide.
 */
#include "platform/wide_text_windows.h"

#include "core/error.h"

#include <windows.h>

#include <limits>

namespace platform::windows {

std::wstring toWide(const std::string& utf8) {
    // Empty input returns at once, because a zero length would make the sizing call fail and be
    // reported as invalid text.
    if (utf8.empty()) {
        return {};
    }
    // The API takes lengths as int, so anything beyond INT_MAX is refused before the cast.
    if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw Error("A text is too long for the system.");
    }
    const int inLength = static_cast<int>(utf8.size());
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), inLength, nullptr, 0);
    if (length <= 0) {
        throw Error("The text \"" + utf8 + "\" is not valid UTF-8, so the system cannot take it.");
    }
    // An explicit input length was passed, so the reported length has no terminator and out holds
    // exactly the converted text.
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), inLength, out.data(), length);
    return out;
}

std::string fromWide(const std::wstring& utf16) {
    if (utf16.empty()) {
        return {};
    }
    if (utf16.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw Error("A text from the system is too long.");
    }
    const int inLength = static_cast<int>(utf16.size());
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), inLength,
                                           nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        throw Error("A text from the system holds an unpaired UTF-16 surrogate and cannot be "
                    "turned into UTF-8.");
    }
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), inLength, out.data(), length,
                        nullptr, nullptr);
    return out;
}

// A null pointer gives an empty string instead of reaching the wstring constructor.
std::string fromWide(const wchar_t* utf16) {
    return utf16 == nullptr ? std::string() : fromWide(std::wstring(utf16));
}

std::string systemMessage(unsigned long errorCode) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, errorCode, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (length > 0 && buffer != nullptr) {
        text.assign(buffer, length);
    }
    // The buffer was allocated by FormatMessageW and is freed here; LocalFree accepts null when
    // nothing was allocated.
    LocalFree(buffer);
    // The trailing line break and spaces are trimmed so the code can follow on the same line.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
        text.pop_back();
    }
    const std::string code = "(error " + std::to_string(errorCode) + ")";
    // A code with no system text gives just "(error N)".
    return text.empty() ? code : fromWide(text) + " " + code;
}

} // namespace platform::windows
