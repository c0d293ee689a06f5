#include "app/fs_path.h"
#include "app/paths.h"
#include "platform/executable_path.h"
#include "platform/process.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"
#include "support/windows/windows_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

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
    EXPECT_EQ(names.count(paths::windows::baseName(path)), 1U) << path;
}

TEST(WindowsRuntimeFiles, TheRunningProgramIsCopiedUnderTheNewName) {
    TempFolder programFolder;
    TempFolder installFolder;
    const fs::path child = fs::path(windows_test::testProgramFolder()) / windows_test::childProgram;
    fs::copy_file(child, programFolder.path() / "Tessarine.exe");
    for (const char* name : {"helper.exe", "lib.dll", "res.dat", "blob.bin", "UPPER.DLL",
                             "Mixed.Exe", "ab", "notes.txt", "app.ico", "veltorum_tessarine.ico"}) {
        writeBytes(programFolder.file(name), name);
    }
    fs::create_directory(programFolder.path() / "plugins.dll");
    writeBytes(programFolder.file("plugins.dll\\inner.dll"), "inner");

    // Started under another spelling of its name: the file system finds it whatever the case, and
    // the resolved path must still carry the name as stored, or the copy would miss its rename.
    const std::string install = fromFsPath(installFolder.path());
    platform::runProcess("TESSARINE.EXE", {"install", install, "Shop"},
                         fromFsPath(programFolder.path()));

    EXPECT_EQ(readBytes(paths::windows::join(install, "report.txt")),
              programFolder.file("Tessarine.exe"));
    EXPECT_EQ(entryNames(installFolder.path()),
              (std::set<std::string>{"Shop.exe", "helper.exe", "lib.dll", "res.dat", "blob.bin",
                                     "report.txt"}));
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
        fs::copy_file(toFsPath(source), toFsPath(running), fs::copy_options::overwrite_existing);
        FAIL() << "the running program was overwritten";
    } catch (const fs::filesystem_error& e) {
        // What the installer puts in its log line: it must say what went wrong and where.
        const std::string message = e.what();
        EXPECT_NE(message.find(paths::windows::baseName(running)), std::string::npos) << message;
        EXPECT_FALSE(e.code().message().empty());
    }
    EXPECT_EQ(readBytes(running), before);
}

} // namespace
