// The installation's file work where only Linux can show it: a file system that runs full, and
// the names a copy creates in the target's folder, as the kernel reports them.
#include "core/install_files.h"

#include "core/error.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A small file system of its own, mounted for the life of the object when this process may
// mount one (as root, which the continuous-integration runs are).
class SmallFileSystem final {
public:
    explicit SmallFileSystem(const fs::path& folder)
        : m_folder(folder) {
        fs::create_directories(folder);
        if (::geteuid() != 0) {
            m_whyNot = "mounting a small file system needs root";
            return;
        }
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
            m_whyNot = std::string("cannot mount a small file system: ") + std::strerror(errno);
            return;
        }
        m_mounted = true;
    }
    ~SmallFileSystem() {
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    const std::string& whyNot() const { return m_whyNot; }

private:
    fs::path m_folder;
    bool m_mounted = false;
    std::string m_whyNot;
};

TEST(InstallFilesOnAFullDisk, TheCopySaysSoAndLeavesNoPartialFile) {
    TempFolder temp;
    const fs::path big = temp.path() / "Tessarine.exe";
    std::ofstream(big, std::ios::binary) << std::string(1 << 20, 'x');
    const fs::path disk = temp.path() / "disk";
    SmallFileSystem small(disk);
    if (!small.whyNot().empty())
        GTEST_SKIP() << small.whyNot();
    // An earlier copy stays as it was: nothing replaces it before the new one is whole.
    std::ofstream(disk / "Shop.exe", std::ios::binary) << "the earlier copy";
    std::ofstream(disk / "app.ico", std::ios::binary) << "an icon";

    const std::string target = (disk / "Shop.exe").string();
    try {
        install_files::copyFile(big.string(), target);
        FAIL() << "a megabyte fitted into 64 KiB";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot copy the file \"" + big.string() + "\" to \"" +
                                             target + "\": No space left on device.");
    }
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(disk))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"Shop.exe", "app.ico"}));
    EXPECT_EQ(readBytes(disk / "Shop.exe"), "the earlier copy");
}

// What is created in and moved into a folder, in order, as the kernel reports it: "+name" for a
// file created, ">name" for one renamed into the folder.
class FolderEvents final {
public:
    explicit FolderEvents(const fs::path& folder)
        : m_fd(::inotify_init1(IN_NONBLOCK)) {
        if (m_fd >= 0)
            ::inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_MOVED_TO);
    }
    ~FolderEvents() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;

    bool watching() const { return m_fd >= 0; }

    std::vector<std::string> takeAll() {
        std::vector<std::string> events;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
            if (length <= 0)
                return events;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                events.push_back(std::string(event->mask & IN_CREATE ? "+" : ">") + event->name);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
};

TEST(InstallFilesSeenByTheKernel, ANewFileIsWrittenUnderItsNameAndOneThereIsReplacedByARename) {
    TempFolder temp;
    const fs::path source = temp.path() / "Tessarine.exe";
    std::ofstream(source, std::ios::binary) << "the program";
    const fs::path folder = temp.path() / "Shop";
    fs::create_directories(folder);
    FolderEvents events(folder);
    ASSERT_TRUE(events.watching()) << std::strerror(errno);

    // New: the copy goes straight to the target's name; no temporary file is made.
    install_files::copyFile(source.string(), (folder / "Shop.exe").string());
    EXPECT_EQ(events.takeAll(), std::vector<std::string>{"+Shop.exe"});
    EXPECT_EQ(readBytes(folder / "Shop.exe"), "the program");

    // There already: a temporary file beside it, renamed over it once whole.
    std::ofstream(source, std::ios::binary) << "the program, newer";
    install_files::copyFile(source.string(), (folder / "Shop.exe").string());
    const std::vector<std::string> replaced = events.takeAll();
    ASSERT_EQ(replaced.size(), 2u) << ::testing::PrintToString(replaced);
    EXPECT_EQ(replaced[0][0], '+');
    EXPECT_TRUE(install_files::isTemporaryFileName(replaced[0].substr(1))) << replaced[0];
    EXPECT_EQ(replaced[1], ">Shop.exe");
    EXPECT_EQ(readBytes(folder / "Shop.exe"), "the program, newer");
}

} // namespace
