#pragma once

// A display and a user's folders of the test program's own, so that test programs can run side by
// side without meeting: a virtual X server (Xvfb, 1440×900, on the first free display number,
// open only to holders of its fresh cookie), and a fresh HOME with its XDG folders and runtime
// folder, where the site apps' and the engine host's sockets and locks live. ctest asks for it
// (TESSARINE_TEST_OWN_SESSION=1 on every test, see cmake/TessarineTests.cmake); a test program
// started by hand uses the session it was started in. POSIX only.

#include <memory>
#include <string>
#include <sys/types.h>

class OwnTestSession final {
public:
    // Starts the session and points this process's environment at it when the variable asks for
    // it; nothing otherwise. Throws std::runtime_error when the display cannot start. Call before
    // any thread is started (the server is started with fork).
    static std::unique_ptr<OwnTestSession> startIfAsked();

    // Ends the server and removes the folders.
    ~OwnTestSession();
    OwnTestSession(const OwnTestSession&) = delete;
    OwnTestSession& operator=(const OwnTestSession&) = delete;

private:
    OwnTestSession() = default;
    void makeFolders();
    void startDisplay();

    std::string m_root; // holds home/, runtime/ and the server's cookie
    pid_t m_server = 0;
};
