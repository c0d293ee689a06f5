#include "support/scoped_environment.h"

#include "platform/wide_text_windows.h"

#include <windows.h>

// The process environment block in UTF-16, which the program's own lookup reads and CreateProcessW
// hands to children (the C runtime's narrow copy would garble non-ASCII values).
void putEnvironmentVariable(const std::string& name, const std::optional<std::string>& value) {
    const std::wstring wideName = platform::windows::toWide(name);
    SetEnvironmentVariableW(wideName.c_str(),
                            value ? platform::windows::toWide(*value).c_str() : nullptr);
}
