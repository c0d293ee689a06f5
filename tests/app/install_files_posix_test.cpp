// The installation's file work where only Linux can show it: a file system that runs full.
#include "app/install_files.h"

#include "app/error.h"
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
#include <sys/mount.h>
#include <unistd.h>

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

} // namespace
