// Reading only what a regular file holds, on real files: what any system has.
#include "platform/regular_file.h"

#include "core/fs_path.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(RegularFile, OnlyARegularFileWithinTheLimitIsRead) {
    TempFolder temp;
    const std::string icon = temp.file("icon.ico");
    writeBytes(icon, std::string(1000, 'x'));
    const std::string empty = temp.file("empty.ico");
    writeBytes(empty, "");
    // A folder with a file's extension, so the name alone cannot decide the kind.
    std::filesystem::create_directories(toFsPath(temp.file("folder.ico")));

    EXPECT_EQ(platform::fileKind(icon), platform::FileKind::Regular);
    EXPECT_EQ(platform::fileKind(temp.file("folder.ico")), platform::FileKind::Folder);
    EXPECT_EQ(platform::fileKind(temp.file("missing.ico")), platform::FileKind::Missing);
    // A missing parent folder also gives Missing, not an error.
    EXPECT_EQ(platform::fileKind(temp.file("missing/deeper.ico")), platform::FileKind::Missing);

    // The limit is inclusive: 1000 bytes pass with 1000, fail with 999; an empty file with limit 0
    // gives an empty string, not nothing.
    EXPECT_EQ(platform::readRegularFile(icon, 1000), std::string(1000, 'x'));
    EXPECT_EQ(platform::readRegularFile(empty, 0), std::string());
    EXPECT_EQ(platform::readRegularFile(icon, 999), std::nullopt) << "one byte too many";
    EXPECT_EQ(platform::readRegularFile(temp.file("folder.ico"), 1000), std::nullopt);
    EXPECT_EQ(platform::readRegularFile(temp.file("missing.ico"), 1000), std::nullopt);
}

} // namespace
