/*
 * Table-driven tests pin down the string-only path functions of paths::windows and paths::posix:
 * join, joinAll, directoryPart, baseName, baseNameWithoutExtension and isPlainAbsolute. Each test
 * builds a vector of rows, runs the function on each input and compares the exact string or flag,
 * streaming the input into the failure message so a failing row names itself. The Windows tables
 * cover drive letters, drive-relative forms, UNC shares and both separators, while the POSIX
 * tables treat a backslash and a colon as ordinary characters. No test touches the file system, so
 * both sets of rules run on every host.
 */
#include "core/paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row for join: the two parts and the exact string expected back.
struct JoinCase {
    std::string first;
    std::string second;
    std::string expected;
};

// One row for joinAll; an empty parts vector is a valid row and expects "".
struct JoinAllCase {
    std::vector<std::string> parts;
    std::string expected;
};

// Shared by the three split tests: expected is the directory part, base name or stem, depending on
// the test.
struct SplitCase {
    std::string path;
    std::string expected;
};

// Renders a parts list for a failure message, e.g. {"a","b"} becomes {"a" "b" }; every part is
// quoted, so empty parts stay visible as "".
std::string describe(const std::vector<std::string>& parts) {
    std::string s = "{";
    for (const auto& p : parts)
        s += "\"" + p + "\" ";
    return s + "}";
}

// A rooted second part replaces the first or keeps only its root: C:\Apps\Shop with \Temp keeps
// the drive and gives C:\Temp, a UNC first part keeps \\server\share, and a full drive path wins
// outright. A separator is added only when the first part lacks a trailing one, and the added one
// is always '\', even after a '/'-style first part.
TEST(WindowsPaths, Join) {
    const std::vector<JoinCase> cases = {
        {R"(C:\Apps\Shop)", "app.ico", R"(C:\Apps\Shop\app.ico)"},
        {R"(D:\)", "app_config.txt", R"(D:\app_config.txt)"},
        {R"(C:\Apps\Shop)", R"(\Temp)", R"(C:\Temp)"},
        {"C:/Apps/Shop", "/Temp", "C:/Temp"},
        {"C:/Apps", "x", R"(C:/Apps\x)"},
        {R"(C:\Apps\)", "x", R"(C:\Apps\x)"},
        {R"(C:\Apps/)", "x", R"(C:\Apps/x)"},
        {R"(C:\Apps)", R"(D:\x)", R"(D:\x)"},
        {"Apps", R"(D:\x)", R"(D:\x)"},
        // A letter and a colon alone are no root: a root-relative part then discards them.
        {"C:", "x", R"(C:\x)"},
        {"C:", R"(\Temp)", R"(\Temp)"},
        {R"(\\server\share)", "x", R"(\\server\share\x)"},
        {R"(\\server\share\)", "x", R"(\\server\share\x)"},
        {R"(\\server\share)", R"(\Temp)", R"(\\server\share\Temp)"},
        {R"(\\server\share\Apps\Shop)", R"(\Temp)", R"(\\server\share\Temp)"},
        {"//server/share/Apps", R"(\Temp)", R"(//server/share\Temp)"},
        {R"(\Apps)", R"(\Temp)", R"(\Temp)"},
        {"Apps", R"(\Temp)", R"(\Temp)"},
        {R"(\\server\share)", R"(\\other\s2\x)", R"(\\other\s2\x)"},
        {"a", "b", R"(a\b)"},
        {"", "b", "b"},
        {"a", "", "a"},
        {"", "", ""},
        {"..", "x", R"(..\x)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paths::windows::join(c.first, c.second), c.expected)
            << "join of \"" << c.first << "\" and \"" << c.second << "\"";
}

// joinAll folds the parts left to right under join's rules: empty parts are skipped, and a
// root-relative part resets the result to the earlier root, so {C:\Apps, Shop, \Temp, y} yields
// C:\Temp\y.
TEST(WindowsPaths, JoinAll) {
    const std::vector<JoinAllCase> cases = {
        {{R"(C:\Apps)", "data", R"(C:\Apps\x.ico)"}, R"(C:\Apps\x.ico)"},
        {{R"(C:\Apps)", "", "data", "", "x"}, R"(C:\Apps\data\x)"},
        {{R"(C:\Apps)", "Shop", R"(\Temp)", "y"}, R"(C:\Temp\y)"},
        {{"", R"(\Temp)"}, R"(\Temp)"},
        {{"a", "b", "c"}, R"(a\b\c)"},
        {{}, ""},
        {{"", ""}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paths::windows::joinAll(c.parts), c.expected)
            << "join all of " << describe(c.parts);
}

TEST(WindowsPaths, DirectoryPart) {
    const std::vector<SplitCase> cases = {
        {R"(C:\Apps\Shop\Shop.exe)", R"(C:\Apps\Shop)"},
        {R"(D:\Shop.exe)", R"(D:\)"},
        {"D:/Shop.exe", "D:/"},
        {"Shop.exe", "."},
        {"", "."},
        {R"(C:\)", R"(C:\)"},
        {R"(C:\Apps\Shop\)", R"(C:\Apps)"},
        {R"(C:\Apps\Shop\\)", R"(C:\Apps)"},
        {R"(C:\Apps\\Shop.exe)", R"(C:\Apps)"},
        {R"(C:\\Shop.exe)", R"(C:\)"},
        {"C:/Apps/Shop.exe", "C:/Apps"},
        {R"(C:\Apps/Shop.exe)", R"(C:\Apps)"},
        {"C:Shop.exe", "."},
        {R"(C:Apps\Shop.exe)", "C:Apps"},
        {R"(\\server\share\Shop.exe)", R"(\\server\share)"},
        {R"(\\server\share\Apps\Shop.exe)", R"(\\server\share\Apps)"},
        {R"(\\server\share)", R"(\\server\share)"},
        {R"(\\server\share\)", R"(\\server\share)"},
        {R"(\Apps\Shop.exe)", R"(\Apps)"},
        {R"(\Shop.exe)", R"(\)"},
        {R"(\)", R"(\)"},
        {R"(..\Shop.exe)", ".."},
        {"..", "."},
        {R"(a\\b)", "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paths::windows::directoryPart(c.path), c.expected)
            << "directory part of \"" << c.path << "\"";
}

// Trailing separators are ignored before the last component is taken, and a path that is only a
// root comes back unchanged (C:\, \\server\share, \).
TEST(WindowsPaths, BaseName) {
    const std::vector<SplitCase> cases = {
        {R"(C:\Apps\Shop\)", "Shop"},
        {R"(C:\Apps\Shop\Shop.exe)", "Shop.exe"},
        {"C:/Apps/x.ico", "x.ico"},
        {R"(C:\Apps/x.ico)", "x.ico"},
        {R"(C:\)", R"(C:\)"},
        {"C:/", "C:/"},
        {"C:Shop", "C:Shop"},
        {"", ""},
        {R"(\\server\share)", R"(\\server\share)"},
        {R"(\\server\share\)", R"(\\server\share)"},
        {R"(\\server\share\x)", "x"},
        {R"(\)", R"(\)"},
        {"Shop", "Shop"},
        {R"(a\\)", "a"},
        {R"(C:\Apps\..)", ".."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paths::windows::baseName(c.path), c.expected)
            << "base name of \"" << c.path << "\"";
}

// Only the last dot and what follows it go, except that a name starting with its only dot (".ico")
// and the names "." and ".." stay whole; unlike baseName, a bare root yields "".
TEST(WindowsPaths, BaseNameWithoutExtension) {
    const std::vector<SplitCase> cases = {
        {R"(C:\Apps\My.Tool.exe)", "My.Tool"},
        {".ico", ".ico"},
        {R"(C:\Apps\.ico)", ".ico"},
        {R"(C:\Apps\Shop.)", "Shop"},
        {R"(C:\Apps\Shop.exe\)", "Shop"},
        {R"(C:\Apps\Shop)", "Shop"},
        {"C:/Apps/x.y/z", "z"},
        {R"(C:\Apps\..)", ".."},
        {"..", ".."},
        {".", "."},
        {R"(C:\)", ""},
        {R"(\\server\share)", ""},
        {R"(\\server\share\)", ""},
        {R"(\\server\share\Tool.exe)", "Tool"},
        {R"(\)", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paths::windows::baseNameWithoutExtension(c.path), c.expected)
            << "base name without extension of \"" << c.path << "\"";
}

// POSIX rules: only '/' separates, and the one root is "/". A backslash is an ordinary character.
TEST(PosixPaths, Join) {
    // As on Windows a rooted second part replaces the first; "C:" is only a name here, so C: with
    // x gives C:/x.
    const std::vector<JoinCase> cases = {
        {"/usr", "bin", "/usr/bin"},
        {"/usr/", "bin", "/usr/bin"},
        {"/", "x", "/x"},
        {"a", "/b", "/b"},
        {"", "b", "b"},
        {"a", "", "a"},
        {R"(a\b)", "c", R"(a\b/c)"},
        {"C:", "x", "C:/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paths::posix::join(c.first, c.second), c.expected)
            << "join of \"" << c.first << "\" and \"" << c.second << "\"";
}

TEST(PosixPaths, JoinAll) {
    // The absolute part "/c" discards "/a" and "b", so only the parts from it onward remain.
    const std::vector<JoinAllCase> cases = {
        {{"/a", "", "b", "c"}, "/a/b/c"},
        {{"/a", "b", "/c", "d"}, "/c/d"},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paths::posix::joinAll(c.parts), c.expected)
            << "join all of " << describe(c.parts);
}

TEST(PosixPaths, DirectoryPart) {
    // Repeated separators collapse, so "//x" gives the single root "/", and a path whose only
    // separators are backslashes is a bare name, giving ".".
    const std::vector<SplitCase> cases = {
        {"/usr/bin/x", "/usr/bin"},
        {"/x", "/"},
        {"x", "."},
        {"", "."},
        {"/", "/"},
        {"/usr/bin/", "/usr"},
        {"//x", "/"},
        {"a//b", "a"},
        {R"(a\b)", "."},
        {R"(C:\x.exe)", "."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paths::posix::directoryPart(c.path), c.expected)
            << "directory part of \"" << c.path << "\"";
}

TEST(PosixPaths, BaseName) {
    const std::vector<SplitCase> cases = {
        {"/usr/bin/", "bin"}, {"/usr/bin/x", "x"}, {"/", "/"}, {"", ""}, {R"(a\b)", R"(a\b)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paths::posix::baseName(c.path), c.expected)
            << "base name of \"" << c.path << "\"";
}

TEST(PosixPaths, BaseNameWithoutExtension) {
    // The stem rules match the Windows ones; the backslash in C:\x.exe is part of the name, so
    // only .exe is dropped.
    const std::vector<SplitCase> cases = {
        {"/a/My.Tool.exe", "My.Tool"},
        {"/a/.bashrc", ".bashrc"},
        {"/a/Shop.", "Shop"},
        {"/a/..", ".."},
        {"/a/Shop.exe/", "Shop"},
        {"/", ""},
        {"", ""},
        {R"(C:\x.exe)", R"(C:\x)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paths::posix::baseNameWithoutExtension(c.path), c.expected)
            << "base name without extension of \"" << c.path << "\"";
}

// One row for isPlainAbsolute: the path and whether it must be accepted.
struct PlainCase {
    std::string path;
    bool plain;
};

TEST(WindowsPaths, IsPlainAbsolute) {
    const std::vector<PlainCase> cases = {
        {R"(C:\Apps\Shop.exe)", true},
        {"c:/Apps/Shop.exe", true},
        {R"(C:\Apps/Shop Ünï.exe)", true},
        {R"(\\server\share\Apps\Shop.exe)", true},
        {R"(C:\)", false},
        {R"(\\server\share)", false},
        {R"(\\server\share\)", false},
        {R"(C:Apps\Shop.exe)", false},
        {R"(\Apps\Shop.exe)", false},
        {R"(Apps\Shop.exe)", false},
        {R"(C:\Apps\..\Shop.exe)", false},
        {R"(C:\Apps\.\Shop.exe)", false},
        {R"(C:\Apps\\Shop.exe)", false},
        {R"(C:\Apps\Shop.exe\)", false},
        {R"(C:\Apps\Shop.exe:stream)", false},
        {R"(C:\Apps\Sh?p.exe)", false},
        {"C:\\Apps\\Sh\top.exe", false},
        {R"(\\?\C:\Apps\Shop.exe)", false},
        {R"(\\.\pipe\name)", false},
        {R"(\\..\share\Shop.exe)", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paths::windows::isPlainAbsolute(c.path), c.plain) << "\"" << c.path << "\"";
}

TEST(PosixPaths, IsPlainAbsolute) {
    // The path must start with "/", name at least one component and hold no empty, "." or ".."
    // component; backslashes, colons and leading-dot names are ordinary, so /opt/C:\x.exe and
    // /.hidden/x pass.
    const std::vector<PlainCase> cases = {
        {"/opt/Shop/Shop.exe", true},
        {"/opt/Sh op/Ünï.exe", true},
        {R"(/opt/C:\x.exe)", true},
        {"/.hidden/x", true},
        {"/", false},
        {"opt/Shop.exe", false},
        {"./Shop.exe", false},
        {"/opt/../Shop.exe", false},
        {"/opt/./Shop.exe", false},
        {"/opt//Shop.exe", false},
        {"/opt/Shop.exe/", false},
        {"/opt/..", false},
        {R"(C:\x.exe)", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paths::posix::isPlainAbsolute(c.path), c.plain) << "\"" << c.path << "\"";
}

} // namespace
