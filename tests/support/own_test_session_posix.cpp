/*
 * Builds the private session the header describes. makeFolders makes a mkdtemp root holding home/
 * and runtime/, then points HOME, the XDG variables and XDG_RUNTIME_DIR at it. startDisplay writes
 * a fresh random cookie under that root, forks and execs Xvfb, reads the display number it reports
 * through a pipe, and sets DISPLAY and XAUTHORITY. The two must run in that order, because the
 * cookie file and the server's log live under m_root. The destructor stops the forked server and
 * removes the whole root.
 */
#include "support/own_test_session.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The longest startDisplay waits for Xvfb to report its display number, in milliseconds.
constexpr int serverStartMs = 20000;

// The third argument 1 overwrites any value the variable had.
void put(const char* name, const std::string& value) {
    ::setenv(name, value.c_str(), 1);
}

// An X authority entry that holds for every display of this machine (family "wild", no address,
// no display number): clients find it whatever number the server took.
std::string wildCookieEntry(const unsigned char (&cookie)[16]) {
    // An X authority field is a two-byte big-endian length followed by the bytes;
    // "MIT-MAGIC-COOKIE-1" (18 bytes) becomes 0x00 0x12 and then the name.
    const auto field = [](const std::string& bytes) {
        std::string out;
        out += char((bytes.size() >> 8) & 0xFF);
        out += char(bytes.size() & 0xFF);
        return out + bytes;
    };
    const std::string value = field("MIT-MAGIC-COOKIE-1") +
                              field(std::string(reinterpret_cast<const char*>(cookie), sizeof cookie));
    // Any address, any display; and the same for this host by name (family local), which is the
    // only entry some clients (python-xlib) look for.
    std::string entry = "\xFF\xFF" + field("") + field("") + value;
    // gethostname gets one byte less than the buffer, so the zeroed last byte ends even a
    // truncated name. A failing or empty host name only leaves out the second entry.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0 && host[0] != '\0')
        entry += std::string("\x01\x00", 2) + field(host) + field("") + value;
    return entry;
}

// Reads the file as raw bytes; a file that cannot be opened gives empty text.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

std::unique_ptr<OwnTestSession> OwnTestSession::startIfAsked() {
    const char* asked = std::getenv("TESSARINE_TEST_OWN_SESSION");
    if (!asked || std::strcmp(asked, "1") != 0)
        return nullptr;
    // If makeFolders or startDisplay throws, the unique_ptr still destroys the session, so the
    // folders and any started server go away.
    std::unique_ptr<OwnTestSession> session(new OwnTestSession);
    session->makeFolders();
    session->startDisplay();
    return session;
}

void OwnTestSession::makeFolders() {
    // Under /tmp: a socket's whole path must stay within about a hundred bytes.
    std::string pattern = "/tmp/tessarine-test-XXXXXX";
    // mkdtemp fills in the XXXXXX inside the string's own buffer and makes the folder readable
    // only by its owner.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a folder for the test's session: " +
                                 std::string(std::strerror(errno)));
    m_root = pattern;
    const std::string home = m_root + "/home";
    const std::string runtime = m_root + "/runtime";
    for (const std::string& folder : {home, runtime})
        if (::mkdir(folder.c_str(), 0700) != 0)
            throw std::runtime_error("cannot make " + folder);
    put("HOME", home);
    put("XDG_CONFIG_HOME", home + "/.config");
    put("XDG_DATA_HOME", home + "/.local/share");
    put("XDG_CACHE_HOME", home + "/.cache");
    put("XDG_STATE_HOME", home + "/.local/state");
    put("XDG_RUNTIME_DIR", runtime);
    // No desktop's bus or compositor of whoever started the run: tests that need a bus start one.
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::unsetenv("WAYLAND_DISPLAY");
}

void OwnTestSession::startDisplay() {
    unsigned char cookie[16];
    // Flags 0 make getrandom block until the pool is ready. A short read counts as failure.
    if (::getrandom(cookie, sizeof cookie, 0) != ssize_t(sizeof cookie))
        throw std::runtime_error("no random bytes for the display's cookie");
    const std::string authority = m_root + "/xauthority";
    {
        std::ofstream out(authority, std::ios::binary);
        out << wildCookieEntry(cookie);
        if (!out.flush())
            throw std::runtime_error("cannot write " + authority);
    }
    const std::string log = m_root + "/xvfb.log";

    // Xvfb writes its display number to number[1], whose descriptor number it is given with
    // -displayfd; the child inherits that end across exec.
    int number[2];
    if (::pipe(number) != 0)
        throw std::runtime_error("cannot make a pipe for the display's number");
    // Taken before fork: if the parent has already died before PR_SET_PDEATHSIG takes effect,
    // getppid in the child differs and the child exits instead of leaving a stray server.
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("cannot start Xvfb");
    if (child == 0) {
        // The server ends with the test program, however that ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(1);
        ::close(number[0]);
        // If the log cannot be opened, the server writes to the test program's own output.
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        const std::string fd = std::to_string(number[1]);
        std::vector<const char*> argv{
            "Xvfb", "-displayfd", fd.c_str(), "-auth", authority.c_str(), "-nolisten",
            "tcp",  "-noreset",   "-screen",  "0",     "1440x900x24",     nullptr};
        ::execvp("Xvfb", const_cast<char* const*>(argv.data()));
        // Reached only when execvp fails. 127 is the shell's usual code for a command that cannot
        // be run.
        std::fprintf(stderr, "cannot run Xvfb: %s\n", std::strerror(errno));
        ::_exit(127);
    }
    m_server = child;
    ::close(number[1]);

    // The server writes its display's number, and a line's end, once it takes connections.
    std::string digits;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(serverStartMs);
    // Reads until a newline arrives. Each poll waits only for the time left, and a timeout, a poll
    // error, end of file or a read error all end the loop. For example, "1\n" becomes DISPLAY
    // ":1".
    while (digits.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{number[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&wait, 1, int(left.count())) <= 0)
            break;
        char chunk[16];
        const ssize_t got = ::read(number[0], chunk, sizeof chunk);
        if (got <= 0)
            break; // the server ended
        digits.append(chunk, size_t(got));
    }
    ::close(number[0]);
    // m_server is already set at this point, so the destructor still kills the server after this
    // throw.
    if (digits.find('\n') == std::string::npos)
        throw std::runtime_error("Xvfb did not start (package xvfb): " + fileText(log));
    digits.erase(digits.find('\n'));
    put("DISPLAY", ":" + digits);
    put("XAUTHORITY", authority);
}

OwnTestSession::~OwnTestSession() {
    if (m_server > 0) {
        ::kill(m_server, SIGTERM);
        int status = 0;
        // Retried only on EINTR. Reaping the child keeps it from lingering as a zombie.
        while (::waitpid(m_server, &status, 0) < 0 && errno == EINTR) {
        }
    }
    std::error_code ignored;
    // The error_code form keeps the destructor from throwing. m_root is empty when mkdtemp failed.
    if (!m_root.empty())
        fs::remove_all(m_root, ignored);
}
