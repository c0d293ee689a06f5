/*
 * Tests platform::runProcess on Windows using the support library's child program, whose first
 * argument chooses its work: with "arguments" it writes the arguments after the report path, each
 * ended by a NUL, to that report, and with "exit" it ends with the given status. The tests check
 * that command-line quoting delivers each argument whole to the child's C runtime, that the runner
 * waits and returns the exit status, that the program folder is searched before the system, and
 * that a missing program's error names it.
 */
#include "core/error.h"
#include "core/fs_path.h"
#include "core/paths.h"
#include "platform/process.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"
#include "support/windows/windows_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Splits at each NUL, keeping empty items; text after the last NUL is dropped.
std::vector<std::string> splitReport(const std::string& report) {
    std::vector<std::string> parts;
    std::string current;
    for (const char c : report) {
        if (c == '\0') {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return parts;
}

TEST(WindowsProcess, EachArgumentArrivesWholeAndTheRunnerWaits) {
    TempFolder temp;
    // The report path holds blanks, so it tests the quoting too.
    const std::string report = temp.file("report with blanks.bin");
    // The cases the command-line quoting must get right, as the child's C runtime reads them back.
    const std::vector<std::string> arguments = {
        "plain",
        "two words",
        "",
        "tab\there",
        "say \"hi\"",
        R"(C:\Folder With Blanks\)",
        R"(C:\trailing\\)",
        R"(back\\"slash)",
        R"(a\b\c)",
        "line\nbreak",
        "\xd8\xa3\xd8\xad\xd9\x85\xd8\xaf Caf\xc3\xa9 \xf0\x9f\x9a\x80",
    };
    // The mode and the report path go first; the child records only the arguments after them.
    std::vector<std::string> all = {"arguments", report};
    all.insert(all.end(), arguments.begin(), arguments.end());

    EXPECT_EQ(
        platform::runProcess(windows_test::childProgram, all, windows_test::testProgramFolder()),
        0);

    // The report exists as soon as the runner returns: it waited for the child's end.
    EXPECT_EQ(splitReport(readBytes(report)), arguments);
}

TEST(WindowsProcess, TheExitStatusComesBack) {
    // 255 is the largest status a byte holds.
    for (const int status : {0, 1, 7, 255}) {
        EXPECT_EQ(platform::runProcess(windows_test::childProgram, {"exit", std::to_string(status)},
                                       windows_test::testProgramFolder()),
                  status);
    }
}

TEST(WindowsProcess, TheProgramFolderComesBeforeTheSystemSearch) {
    TempFolder programFolder;
    // A program named like the system's own wscript.exe: the one in the program folder must run.
    std::filesystem::copy_file(std::filesystem::path(windows_test::testProgramFolder()) /
                                   windows_test::childProgram,
                               programFolder.path() / "wscript.exe");
    // The report lies in the program folder, so only the copied child writes it.
    const std::string report = programFolder.file("report.bin");

    platform::runProcess("wscript.exe", {"arguments", report, "from the program folder"},
                         fromFsPath(programFolder.path()));

    // Only the argument after the report path is recorded.
    EXPECT_EQ(splitReport(readBytes(report)), std::vector<std::string>{"from the program folder"});
}

TEST(WindowsProcess, AProgramThatCannotBeFoundIsAnErrorNamingIt) {
    TempFolder programFolder;
    try {
        platform::runProcess("tessarine_no_such_program.exe", {"x"},
                             fromFsPath(programFolder.path()));
        // Reached only if no error was thrown.
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("tessarine_no_such_program.exe"), std::string::npos)
            << e.what();
    }
}

} // namespace
