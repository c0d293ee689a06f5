#include "platform/running_program.h"

#include "platform/wide_text_windows.h"

#include <windows.h>

namespace platform {

bool isRunningProgram(const std::string& path) {
    // Every kind of sharing is granted, so only a mapping of the file as a running image (or a
    // handle that denies writing) makes the open fail with a sharing violation. The file is
    // neither created nor changed.
    const HANDLE file = CreateFileW(windows::toWide(path).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(file);
    return false;
}

} // namespace platform
