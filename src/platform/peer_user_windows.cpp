/*
 * Compares the user SID in the token of the process at the pipe's other end with this process's
 * own, byte by byte, each SID copied out of its token's buffer. Any step that fails gives an empty
 * SID or false, and an empty own SID never matches.
 */
#include "platform/peer_user.h"

#include <windows.h>

#include <vector>

namespace platform {

namespace {

// The user SID of a process's token; empty when it cannot be read.
std::vector<std::uint8_t> tokenUserOf(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    DWORD size = 0;
    // The first call, with no buffer, only reports in `size` the room TokenUser needs; its failure
    // is expected.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<std::uint8_t> buffer(size);
    const bool known =
        size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    CloseHandle(token);
    if (!known)
        return {};
    const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
    if (!IsValidSid(user->User.Sid))
        return {};
    const auto* sid = static_cast<const std::uint8_t*>(user->User.Sid);
    // The SID lives inside the token buffer, so its bytes are copied out before the buffer goes.
    return {sid, sid + GetLengthSid(user->User.Sid)};
}

} // namespace

bool peerIsThisUser(std::intptr_t nativeHandle, bool peerIsServer) {
    const auto pipe = reinterpret_cast<HANDLE>(nativeHandle);
    if (pipe == nullptr || pipe == INVALID_HANDLE_VALUE)
        return false;
    ULONG peerId = 0;
    const BOOL known = peerIsServer ? GetNamedPipeServerProcessId(pipe, &peerId)
                                    : GetNamedPipeClientProcessId(pipe, &peerId);
    if (!known || peerId == 0)
        return false;
    HANDLE peer = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, peerId);
    if (!peer)
        return false;
    const std::vector<std::uint8_t> peerUser = tokenUserOf(peer);
    CloseHandle(peer);
    const std::vector<std::uint8_t> ownUser = tokenUserOf(GetCurrentProcess());
    return !ownUser.empty() && peerUser == ownUser;
}

} // namespace platform
