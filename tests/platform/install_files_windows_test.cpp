/*
 * Checks on Windows that the executable path is a drive path spelled as the file is stored, and
 * that an install run by a child copies the program under a new name with only some files beside
 * it. It also checks that copying onto the running program fails with a full message and changes
 * nothing, and that a running program is told from a copy at rest.
 */
#include "core/error.h"
#include "core/fs_path.h"
#include "core/install_files.h"
#include "core/paths.h"
#include "platform/executable_path.h"
#include "platform/process.h"
#include "platform/running_program.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"
#include "support/windows/windows_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// Collects entry names as they are stored, so the tests compare exact spellings and counts.
std::set<std::string> entryNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(fromFsPath(entry.path().filename()));
    }
    return names;
}

TEST(WindowsExecutablePath, IsTheResolvedPathWithTheNameAsStored) {
    const std::string path = platform::executablePath();
    EXPECT_EQ(path.substr(1, 2), ":\\") << path; // a drive path, without the \\?\ prefix
    EXPECT_TRUE(fs::is_regular_file(toFsPath(path)));
    // The listing of its folder holds exactly this name: the installer compares the two.
    const auto names = entryNames(toFsPath(paths::windows::directoryPart(path)));
    // A count of one means the returned base name equals a stored entry byte for byte, not just in
    // a spelling the file system would accept whatever its case.
    EXPECT_EQ(names.count(paths::windows::baseName(path)), 1U) << path;
}

TEST(WindowsRuntimeFiles, TheRunningProgramIsCopiedUnderTheNewName) {
    TempFolder programFolder;
    TempFolder installFolder;
    const fs::path child = fs::path(windows_test::testProgramFolder()) / windows_test::childProgram;
    fs::copy_file(child, programFolder.path() / "Tessarine.exe");
    // Of these, only helper.exe, lib.dll, res.dat and blob.bin are expected in the install folder;
    // the cased variants, the short name, the text file and both icons stay behind.
    for (const char* name : {"helper.exe", "lib.dll", "res.dat", "blob.bin", "UPPER.DLL",
                             "Mixed.Exe", "ab", "notes.txt", "app.ico", "veltorum_tessarine.ico"}) {
        writeBytes(programFolder.file(name), name);
    }
    // A folder with a library's name must not be copied, and neither must the file inside it.
    fs::create_directory(programFolder.path() / "plugins.dll");
    writeBytes(programFolder.file("plugins.dll\\inner.dll"), "inner");

    // Started under another spelling of its name: the file system finds it whatever the case, and
    // the resolved path must still carry the name as stored, or the copy would miss its rename.
    const std::string install = fromFsPath(installFolder.path());
    platform::runProcess("TESSARINE.EXE", {"install", install, "Shop"},
                         fromFsPath(programFolder.path()));

    // The child writes the path it resolved for itself, which must end in the stored Tessarine.exe
    // even though it was started as TESSARINE.EXE.
    EXPECT_EQ(readBytes(paths::windows::join(install, "report.txt")),
              programFolder.file("Tessarine.exe"));
    EXPECT_EQ(entryNames(installFolder.path()),
              (std::set<std::string>{"Shop.exe", "helper.exe", "lib.dll", "res.dat", "blob.bin",
                                     "report.txt"}));
    // Shop.exe holds the child program's bytes, so the renamed file is the running program and not
    // one of the written files.
    EXPECT_EQ(readBytes(paths::windows::join(install, "Shop.exe")), readBytes(fromFsPath(child)));
    EXPECT_EQ(readBytes(paths::windows::join(install, "lib.dll")), "lib.dll");
}

TEST(WindowsRuntimeFiles, CopyingOntoTheRunningProgramFailsWithAMessage) {
    TempFolder temp;
    const std::string source = temp.file("Shop.exe");
    writeBytes(source, "not a program");
    const std::string running = platform::executablePath();
    const std::string before = readBytes(running);
    try {
        // The target is this test program while it runs, so the copy is expected to throw Error
        // rather than return.
        install_files::copyFile(source, running);
        FAIL() << "the running program was overwritten";
    } catch (const Error& e) {
        // What the installer puts in its log line: it must say what went wrong and where.
        const std::string message = e.what();
        const std::string place =
            "Cannot copy the file \"" + source + "\" to \"" + running + "\": ";
        EXPECT_TRUE(message.starts_with(place)) << message;
        EXPECT_GT(message.size(), place.size() + 1)
            << "the system's reason is missing: " << message;
        EXPECT_TRUE(message.ends_with(".")) << message;
    }
    EXPECT_EQ(readBytes(running), before);
}

TEST(WindowsRuntimeFiles, ARunningProgramIsToldFromOneAtRest) {
    TempFolder temp;
    const std::string running = platform::executablePath();
    const std::string atRest = temp.file("Shop.exe");
    fs::copy_file(toFsPath(running), toFsPath(atRest));
    EXPECT_TRUE(platform::isRunningProgram(running));
    EXPECT_FALSE(platform::isRunningProgram(atRest));
    EXPECT_FALSE(platform::isRunningProgram(temp.file("missing.exe")));
    // Asking changes nothing.
    EXPECT_EQ(readBytes(atRest), readBytes(running));
}

} // namespace
