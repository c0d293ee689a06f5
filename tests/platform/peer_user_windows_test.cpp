// The user at the other end of a real named pipe.
#include "platform/peer_user.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// Owns a Windows handle and closes it when destroyed unless it is INVALID_HANDLE_VALUE; native()
// gives the handle as the integer peerIsThisUser takes.
struct Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    std::intptr_t native() const { return reinterpret_cast<std::intptr_t>(h); }
};

TEST(WindowsPeerUser, BothEndsOfOurOwnPipeAreThisUser) {
    // The process id in the name keeps concurrent runs apart, and FILE_FLAG_FIRST_PIPE_INSTANCE
    // makes creation fail if the name is already in use.
    const std::wstring name =
        L"\\\\.\\pipe\\tessarine-peer-test-" + std::to_wstring(GetCurrentProcessId());
    Handle server{CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                   PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT |
                                       PIPE_REJECT_REMOTE_CLIENTS,
                                   1, 4096, 4096, 0, nullptr)};
    ASSERT_NE(server.h, INVALID_HANDLE_VALUE) << GetLastError();
    Handle client{CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              0, nullptr)};
    ASSERT_NE(client.h, INVALID_HANDLE_VALUE) << GetLastError();
    // The client has already opened the pipe, so ConnectNamedPipe may fail with
    // ERROR_PIPE_CONNECTED instead, which counts as connected here.
    const BOOL connected = ConnectNamedPipe(server.h, nullptr);
    EXPECT_TRUE(connected || GetLastError() == ERROR_PIPE_CONNECTED);

    // The second argument is false for the server end and true for the client end, as in the POSIX
    // tests.
    EXPECT_TRUE(platform::peerIsThisUser(server.native(), false));
    EXPECT_TRUE(platform::peerIsThisUser(client.native(), true));
}

TEST(WindowsPeerUser, WhatIsNoPipeAnswersFalse) {
    TempFolder folder;
    const std::wstring file = folder.path().wstring() + L"\\plain.txt";
    Handle plain{CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr)};
    ASSERT_NE(plain.h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(platform::peerIsThisUser(plain.native(), true));
    EXPECT_FALSE(platform::peerIsThisUser(plain.native(), false));
    // A zero handle and INVALID_HANDLE_VALUE are refused as well as a plain file.
    EXPECT_FALSE(platform::peerIsThisUser(0, true));
    EXPECT_FALSE(
        platform::peerIsThisUser(reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE), false));
}

} // namespace
