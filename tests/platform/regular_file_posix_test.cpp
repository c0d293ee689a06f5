// Special files in a regular file's place: a FIFO nobody writes to, devices that never end or
// never answer, a socket. None of them may hold the reader; every test has the watchdog below.
#include "platform/regular_file.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A reader that waits ends the test program after a few seconds instead of holding it for good.
class SpecialFiles : public ::testing::Test {
protected:
    void SetUp() override { ::alarm(20); }
    void TearDown() override { ::alarm(0); }
    TempFolder m_temp;
};

TEST_F(SpecialFiles, AreNamedForWhatTheyAreAndNeverRead) {
    const std::string fifo = m_temp.file("fifo.ico");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = m_temp.file("zero.ico");
    fs::create_symlink("/dev/zero", zero);
    const std::string linkToFifo = m_temp.file("link to fifo.ico");
    fs::create_symlink(fifo, linkToFifo);
    const std::string dangling = m_temp.file("dangling.ico");
    fs::create_symlink(m_temp.file("gone"), dangling);
    const std::string socketFile = m_temp.file("s.ico");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketFile.size(), sizeof address.sun_path);
    socketFile.copy(address.sun_path, socketFile.size());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const struct {
        std::string path;
        platform::FileKind kind;
    } cases[] = {
        {fifo, platform::FileKind::Fifo},          {linkToFifo, platform::FileKind::Fifo},
        {zero, platform::FileKind::Device},        {"/dev/zero", platform::FileKind::Device},
        {"/dev/null", platform::FileKind::Device}, {"/dev/tty", platform::FileKind::Device},
        {dangling, platform::FileKind::Missing},   {socketFile, platform::FileKind::Socket},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::fileKind(c.path), c.kind) << c.path;
        EXPECT_EQ(platform::readRegularFile(c.path, 1 << 20), std::nullopt) << c.path;
    }
    ::close(listener);
}

} // namespace
