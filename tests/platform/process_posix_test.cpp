/*
 * Tests platform::runProcess on POSIX by writing small shell scripts into a temporary program
 * folder and a folder put ahead of PATH, running them, and reading back what they wrote. Recorder
 * scripts write a marker and then each argument, each ended by a NUL byte, to out.bin, and
 * recorded() splits that file back into strings, so any argument without a NUL survives the round
 * trip. The fixture builds both folders and the PATH setting before every test. The cases cover
 * argument passing, search order, exit status including signals, inherited environment and current
 * folder, and the errors for missing, unstartable or folder-qualified programs.
 */
#include "platform/process.h"

#include "core/error.h"
#include "support/error_of.h"
#include "support/file_bytes.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Writes a shell script at the path and makes it executable (or not).
void writeScript(const fs::path& path, const std::string& body, bool executable = true) {
    // The interpreter line makes the kernel run the body through /bin/sh.
    writeBytes(path, "#!/bin/sh\n" + body);
    // 0644 leaves the script unexecutable, which the lookup must pass over.
    fs::permissions(path, executable ? fs::perms(0755) : fs::perms(0644));
}

// A script that records a marker, then each argument it received, each ended by a NUL byte.
std::string argumentRecorder(const fs::path& out, const std::string& marker) {
    // The marker and the output path sit inside single quotes, so neither may hold one; "$@" in
    // double quotes keeps each argument one word, and printf writes even an empty one as a lone
    // NUL.
    return "{ printf '%s\\0' '" + marker +
           "'; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > '" + out.string() + "'\n";
}

// Splits at each NUL; an empty item between two NULs is kept, bytes after the last NUL are
// dropped, so "a\0\0b\0" gives {"a", "", "b"}.
std::vector<std::string> recorded(const fs::path& out) {
    std::vector<std::string> items;
    std::string all = readBytes(out);
    std::size_t start = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] == '\0') {
            items.push_back(all.substr(start, i - start));
            start = i + 1;
        }
    }
    return items;
}

class RunProcess : public ::testing::Test {
protected:
    // Members start in declaration order, so m_root exists before the paths built from it; the
    // PATH folder's name holds a blank on purpose.
    RunProcess()
        : m_programFolder(m_root.path() / "program")
        , m_pathFolder(m_root.path() / "on path")
        , m_out(m_root.path() / "out.bin")
        , m_path("PATH", m_pathFolder.string() + ":" + originalPath()) {
        fs::create_directories(m_programFolder);
        fs::create_directories(m_pathFolder);
    }

    // Falls back to a fixed list when PATH is unset, so the prepended folder never leaves the
    // search empty.
    static std::string originalPath() {
        const char* path = std::getenv("PATH");
        return path ? path : "/usr/bin:/bin";
    }

    TempFolder m_root;
    fs::path m_programFolder;
    fs::path m_pathFolder;
    fs::path m_out;
    ScopedEnvironment m_path;
};

TEST_F(RunProcess, EachArgumentArrivesWhole) {
    writeScript(m_programFolder / "recorder", argumentRecorder(m_out, "recorder"));
    // Blanks, quotes, shell variables and operators, an empty string, a glob, a backslash, a
    // newline, a multibyte string, blanks only, and an option a shell would take: any shell
    // between caller and child would change one of them.
    const std::vector<std::string> arguments = {"with blanks", "\"quoted\" text",
                                                "$HOME",       "a;b && c",
                                                "it's",        "",
                                                "*",           "back\\slash",
                                                "line\nbreak", "\xD8\xB3\xF0\x9F\x9A\x80",
                                                "  ",          "-c"};
    platform::runProcess("recorder", arguments, m_programFolder.string());
    std::vector<std::string> expected = {"recorder"};
    // The recorder writes its marker first, then the arguments in order.
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(recorded(m_out), expected);
}

TEST_F(RunProcess, ProgramFolderComesBeforePath) {
    writeScript(m_programFolder / "tool", argumentRecorder(m_out, "program folder"));
    writeScript(m_pathFolder / "tool", argumentRecorder(m_out, "path"));
    platform::runProcess("tool", {"x"}, m_programFolder.string());
    EXPECT_EQ(recorded(m_out), (std::vector<std::string>{"program folder", "x"}));
}

TEST_F(RunProcess, FoundOnPathWhenNotUsableInProgramFolder) {
    writeScript(m_pathFolder / "tool", argumentRecorder(m_out, "path"));
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> place;
    };
    // Each case leaves something at the program folder's "tool" that must not count.
    const std::vector<Case> cases = {
        {"absent", [](const fs::path&) {}},
        {"not executable", [](const fs::path& p) { writeScript(p, "exit 0\n", false); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
    };
    for (const auto& c : cases) {
        // remove_all because the previous case may have left a folder, and out.bin is removed so a
        // stale record cannot pass.
        fs::remove_all(m_programFolder / "tool");
        fs::remove(m_out);
        c.place(m_programFolder / "tool");
        platform::runProcess("tool", {}, m_programFolder.string());
        EXPECT_EQ(recorded(m_out), (std::vector<std::string>{"path"})) << c.what;
    }
}

TEST_F(RunProcess, WaitsForTheEndAndAnswersTheExitStatus) {
    const fs::path done = m_root.path() / "done";
    // The file is written only after the sleep, so reading it right after the call proves the
    // runner waited.
    writeScript(m_programFolder / "slow",
                "sleep 0.3\necho done > '" + done.string() + "'\nexit 3\n");
    EXPECT_EQ(platform::runProcess("slow", {}, m_programFolder.string()), 3);
    EXPECT_EQ(readBytes(done), "done\n");
    writeScript(m_programFolder / "fine", "exit 0\n");
    EXPECT_EQ(platform::runProcess("fine", {}, m_programFolder.string()), 0);
    // Ended by a signal: reported as a shell does, 128 and the signal's number.
    writeScript(m_programFolder / "killed", "kill -TERM $$\n");
    // SIGTERM is 15, so the answer is 143.
    EXPECT_EQ(platform::runProcess("killed", {}, m_programFolder.string()), 128 + 15);
}

TEST_F(RunProcess, ChildInheritsEnvironmentAndCurrentFolder) {
    writeScript(m_programFolder / "probe",
                "{ printf '%s\\0' \"$TESSARINE_PROBE\"; printf '%s\\0' \"$(pwd -P)\"; } > '" +
                    m_out.string() + "'\n");
    ScopedEnvironment probe("TESSARINE_PROBE", "inherited value");
    const fs::path before = fs::current_path();
    // The child's folder comes from the caller's current folder, which is restored afterwards for
    // later tests.
    fs::current_path(m_root.path());
    platform::runProcess("probe", {}, m_programFolder.string());
    fs::current_path(before);
    EXPECT_EQ(recorded(m_out),
              (std::vector<std::string>{"inherited value", fs::canonical(m_root.path()).string()}));
}

TEST_F(RunProcess, MissingProgramNamesIt) {
    EXPECT_THAT(
        errorOf([&] { platform::runProcess("no-such-tool-xyz", {}, m_programFolder.string()); }),
        HasSubstr("Cannot find the program \"no-such-tool-xyz\""));
}

TEST_F(RunProcess, ProgramThatCannotBeStartedNamesIt) {
    // Executable, but neither a binary nor a script with an interpreter line.
    const fs::path broken = m_programFolder / "broken";
    // The bytes hold no interpreter line and are no binary, so the search finds the file yet
    // starting it fails.
    writeBytes(broken, "\x01\x02 not a program");
    fs::permissions(broken, fs::perms(0755));
    EXPECT_THAT(errorOf([&] { platform::runProcess("broken", {}, m_programFolder.string()); }),
                HasSubstr("Cannot start the program \"broken\""));
}

TEST_F(RunProcess, NameWithAFolderIsRefused) {
    fs::create_directory(m_programFolder / "sub");
    writeScript(m_programFolder / "sub" / "tool", argumentRecorder(m_out, "sub"));
    for (const std::string& name :
         {std::string("sub/tool"), (m_programFolder / "sub" / "tool").string(), std::string()}) {
        EXPECT_THROW(platform::runProcess(name, {}, m_programFolder.string()), Error) << name;
    }
    EXPECT_FALSE(fs::exists(m_out));
}

TEST_F(RunProcess, EmptyPathEntriesDoNotMeanTheCurrentFolder) {
    writeScript(m_root.path() / "here", argumentRecorder(m_out, "current folder"));
    // A shell reads the empty entries at the start and end as the current folder; here "here" lies
    // in the current folder and must still not be found.
    ScopedEnvironment path("PATH", ":" + m_pathFolder.string() + "::");
    const fs::path before = fs::current_path();
    fs::current_path(m_root.path());
    EXPECT_THROW(platform::runProcess("here", {}, m_programFolder.string()), Error);
    fs::current_path(before);
    EXPECT_FALSE(fs::exists(m_out));
}

} // namespace
