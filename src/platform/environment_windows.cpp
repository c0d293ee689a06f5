#include "platform/environment.h"

#include "platform/wide_text_windows.h"

#include <windows.h>

namespace platform {

std::optional<std::string> environmentVariable(const std::string& name) {
    const std::wstring wideName = windows::toWide(name);
    std::wstring value(256, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(),
                                                     static_cast<DWORD>(value.size()));
        if (length == 0) {
            // Zero is both "not set" and "set to an empty value"; only the error code tells them
            // apart.
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
                return std::nullopt;
            }
            return std::string();
        }
        if (length < value.size()) {
            value.resize(length);
            return windows::fromWide(value);
        }
        // Too small: the length returned is the size needed, terminating null included.
        value.assign(length, L'\0');
    }
}

} // namespace platform
