/*
 * Names the engine host's pipe from the user's SID, the session id and the build, so that each
 * user and session of one build has its own pipe. ownUserSid reads the SID from the process token,
 * and engineHostAddress adds the session of the current process.
 */
#include "platform/engine_host_address.h"

#include "core/error.h"
#include "platform/wide_text_windows.h"

#include <windows.h>

#include <sddl.h>

#include <vector>

namespace platform {

namespace {

Error cannotName(const std::string& why) {
    return Error("The engine host's pipe cannot be named: " + why);
}

// This process's user as a SID string ("S-1-5-21-...").
std::string ownUserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        throw cannotName(windows::systemMessage(GetLastError()));
    DWORD size = 0;
    // This first call only asks for the needed size; it fails by design, so its result is not
    // checked.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<std::uint8_t> buffer(size);
    const bool known =
        size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    // The error is taken before CloseHandle, which could change the last error.
    const DWORD error = GetLastError();
    CloseHandle(token);
    if (!known)
        throw cannotName(windows::systemMessage(error));
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid,
                                &text))
        throw cannotName(windows::systemMessage(GetLastError()));
    const std::string sid = windows::fromWide(text);
    LocalFree(text);
    return sid;
}

} // namespace

// The environment is not consulted on Windows.
std::string engineHostAddress(const std::string& build, const EnvironmentLookup&) {
    checkBuildForAddress(build);
    DWORD session = 0;
    if (!ProcessIdToSessionId(GetCurrentProcessId(), &session))
        throw cannotName(windows::systemMessage(GetLastError()));
    return engineHostName + ownUserSid() + "-" + std::to_string(session) + "-" + build;
}

} // namespace platform
