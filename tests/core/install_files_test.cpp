// The installation's file work on real temporary folders.
#include "core/install_files.h"

#include "core/error.h"
#include "core/fs_path.h"
#include "core/paths.h"
#include "support/file_bytes.h"
#include "support/folder_tree.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the operation and returns the message of an Error it throws, or "" when it throws none;
// other exception types pass through to the test.
std::string failureOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

TEST(InstallFiles, CopyTreeCopiesFilesAndEmptyFoldersAndReplacesEarlierCopies) {
    TempFolder temp;
    const fs::path source = temp.path() / "data";
    writeBytes(source / "assets" / "offline.html", "<p>offline</p>");
    writeBytes(source / "notes.txt", "any ending");
    // Files of length 0 to 19, the first of them empty, spread over one folder.
    for (int i = 0; i < 20; ++i)
        writeBytes(source / "many" / ("file" + std::to_string(i)), std::string(i, 'x'));
    fs::create_directories(source / "fonts" / "empty");
    // The target's parents "install/deep" do not exist yet, so copyTree has to create them.
    const fs::path target = temp.path() / "install" / "deep" / "data";
    // The older copy is longer than the new one, so an exact read afterwards shows the file was
    // replaced and not overwritten in place. kept.txt has no source, and its staying shows
    // copyTree removes nothing.
    writeBytes(target / "notes.txt", "an older copy, longer than the new one");
    writeBytes(target / "kept.txt", "kept");

    install_files::copyTree(fromFsPath(source), fromFsPath(target));

    // treeOf gives relative paths, with folders ending in "/"; empty folders must appear too.
    std::set<std::string> expected{"assets/", "assets/offline.html", "notes.txt",
                                   "fonts/",  "fonts/empty/",        "kept.txt",
                                   "many/"};
    for (int i = 0; i < 20; ++i)
        expected.insert("many/file" + std::to_string(i));
    EXPECT_EQ(treeOf(target), expected);
    EXPECT_EQ(readBytes(target / "assets" / "offline.html"), "<p>offline</p>");
    EXPECT_EQ(readBytes(target / "notes.txt"), "any ending");
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(readBytes(target / "many" / ("file" + std::to_string(i))), std::string(i, 'x'));
}

// The failure told is that of the first failed file in the order of the walk, and every file
// before it is there.
TEST(InstallFiles, ATreeCopyThatFailsTellsTheFirstFailureInItsOrder) {
    TempFolder temp;
    const fs::path source = temp.path() / "data";
    for (int i = 0; i < 30; ++i)
        writeBytes(source / ("file" + std::to_string(i)), "bytes " + std::to_string(i));
    // The order comes from listFolder, the same walk copyTree makes, so the test does not depend
    // on names sorting one way.
    std::vector<std::string> order;
    for (const install_files::Entry& entry : install_files::listFolder(fromFsPath(source)))
        order.push_back(paths::native::baseName(entry.path));
    ASSERT_EQ(order.size(), 30U);
    // Folders stand where the 10th and the 12th file are to go.
    const fs::path target = temp.path() / "copy";
    // Folders at the 10th and 12th places: the copy fails at the 10th, and the 12th is a later
    // failure that must not be the one reported.
    writeBytes(target / order[10] / "inside", "in the way");
    writeBytes(target / order[12] / "inside", "in the way");

    const std::string message =
        failureOf([&] { install_files::copyTree(fromFsPath(source), fromFsPath(target)); });

    EXPECT_EQ(message, "Cannot copy the file \"" + fromFsPath(source / order[10]) + "\" to \"" +
                           fromFsPath(target / order[10]) + "\": a folder stands in its place.");
    // Files 0 to 9 are whole; past the failure, nothing is copied except the 12th place, which
    // holds the folder the test made, and no ".part" file is left.
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(readBytes(target / order[i]), readBytes(source / order[i]));
    // Nothing is copied after the failure.
    for (std::size_t i = 11; i < order.size(); ++i)
        EXPECT_TRUE(i == 12 || !fs::exists(target / order[i])) << order[i];
    // No copy, made or failed, leaves its temporary file behind.
    for (const auto& entry : fs::directory_iterator(target))
        EXPECT_FALSE(fromFsPath(entry.path().filename()).ends_with(".part")) << entry.path();
}

// A walk that fails part way still copies the files it found before the failure, as copying
// each on the way would have.
TEST(InstallFiles, ATreeCopyWhoseWalkFailsKeepsTheFilesFoundBefore) {
    TempFolder temp;
    const fs::path source = temp.path() / "data";
    for (int i = 0; i < 8; ++i)
        writeBytes(source / ("file" + std::to_string(i)), "bytes " + std::to_string(i));
    fs::create_directories(source / "sub" / "below");
    // The files listed before the folder and those after it.
    std::vector<std::string> before, after;
    bool folderSeen = false;
    // Files are split by whether listFolder gave them before or after the folder "sub", since the
    // walk stops when that folder cannot be made.
    for (const install_files::Entry& entry : install_files::listFolder(fromFsPath(source))) {
        if (entry.kind == install_files::EntryKind::Folder)
            folderSeen = true;
        else
            (folderSeen ? after : before).push_back(paths::native::baseName(entry.path));
    }
    const fs::path target = temp.path() / "copy";
    // A file where "sub" must be created makes that folder's creation the failure.
    writeBytes(target / "sub", "a file where the folder goes");

    const std::string message =
        failureOf([&] { install_files::copyTree(fromFsPath(source), fromFsPath(target)); });

    EXPECT_EQ(message, "Cannot create the folder \"" + fromFsPath(target / "sub") +
                           "\": a file stands in its place.");
    // Files listed before the folder are copied whole; those listed after it do not exist in the
    // target.
    for (const std::string& name : before)
        EXPECT_EQ(readBytes(target / name), readBytes(source / name)) << name;
    for (const std::string& name : after)
        EXPECT_FALSE(fs::exists(target / name)) << name;
}

// An installation cut short left its temporary files in the install folder's tree: the next one
// removes those, and nothing that only looks like them.
TEST(InstallFiles, LeftoverTemporaryFilesGoAndNothingElse) {
    TempFolder temp;
    const fs::path install = temp.path() / "VeltoApps" / "Shop";
    // A leftover's name is a dot, "tessarine-", 16 lowercase hex digits and ".part", as the near
    // misses below show by staying.
    const std::string leftover = ".tessarine-0123456789abcdef.part";
    writeBytes(install / leftover, "half a program");
    // A leftover deep in the tree goes too, so the whole tree is searched, not just the top
    // folder.
    writeBytes(install / "data" / "assets" / ".tessarine-fedcba9876543210.part", "half a page");
    writeBytes(install / "Shop.exe", "the program");
    // Names of other programs and of the user, and near misses of the pattern, stay.
    std::vector<std::string> kept = {
        ".tessarine-0123456789abcde.part", // a digit short
        ".tessarine-0123456789abcdefa.part",
        "tessarine-0123456789abcdef.part",
        ".tessarine-0123456789abcdef.part.txt",
        ".tessarine-0123456789abcdeg.part",
        "notes.part",
    };
#ifndef _WIN32
    // Capitals: not a name this program makes (on Windows, the same name as the leftover).
    kept.push_back(".tessarine-0123456789ABCDEF.part");
#endif
    // Each near miss gets content of its own, and the expected tree requires it to stay.
    for (const std::string& name : kept)
        writeBytes(install / name, "the user's");
    // A folder with such a name is no leftover file; a tree outside, even one linked from inside,
    // is not touched.
    fs::create_directories(install / ".tessarine-aaaaaaaaaaaaaaaa.part");
    // A leftover-named file outside the install folder, reached only through a link from inside.
    const fs::path outside = temp.path() / "elsewhere";
    writeBytes(outside / leftover, "someone else's");
    std::error_code noLinks;
    // The error_code overload lets the test go on where links cannot be made; the link is removed
    // before treeOf, so the expected tree is the same either way.
    fs::create_directory_symlink(outside, install / "linked", noLinks);

    install_files::removeLeftoverTemporaryFiles(fromFsPath(install));

    std::set<std::string> expected{"Shop.exe", "data/", "data/assets/",
                                   ".tessarine-aaaaaaaaaaaaaaaa.part/"};
    for (const std::string& name : kept)
        expected.insert(name);
    // Taking out the link afterwards keeps treeOf from walking into the outside folder.
    fs::remove(install / "linked", noLinks);
    EXPECT_EQ(treeOf(install), expected);
    EXPECT_EQ(readBytes(outside / leftover), "someone else's");
    // A folder that is not there is nothing to clean.
    install_files::removeLeftoverTemporaryFiles(fromFsPath(temp.path() / "missing"));
}

// Only direct entries are listed, each with its full path and its kind; "sub/inner.dll" must not
// appear.
TEST(InstallFiles, ListFolderGivesEachDirectEntryWithItsKind) {
    TempFolder temp;
    writeBytes(temp.path() / "a.dll", "a");
    writeBytes(temp.path() / "sub" / "inner.dll", "inner");
    std::map<std::string, install_files::EntryKind> seen;
    for (const install_files::Entry& entry : install_files::listFolder(fromFsPath(temp.path())))
        seen[entry.path] = entry.kind;
    // temp.file gives the same full path form that listFolder reports.
    EXPECT_EQ(seen, (std::map<std::string, install_files::EntryKind>{
                        {temp.file("a.dll"), install_files::EntryKind::File},
                        {temp.file("sub"), install_files::EntryKind::Folder}}));
}

TEST(InstallFiles, RuntimeFileCopiesFollowTheRuleAndRenameTheRunningProgram) {
    TempFolder temp;
    const fs::path program = temp.path() / "program";
    // Only files ending in lowercase ".exe", ".dll", ".dat" or ".bin" are copied, ".dll" alone
    // included; capitalised endings and other files stay behind.
    for (const char* name : {"Tessarine.exe", "helper.exe", "lib.dll", "res.dat", "blob.bin",
                             ".dll", "UPPER.DLL", "Mixed.Exe", "ab", "notes.txt", "app.ico"})
        writeBytes(program / name, name);
    // A folder with a runtime file's ending is still not copied.
    fs::create_directories(program / "plugins.dll");
    const std::string install = temp.file("install");

    std::set<std::pair<std::string, std::string>> copies;
    for (const auto& copy :
         install_files::runtimeFileCopies(fromFsPath(program), "Tessarine.exe", "Shop", install))
        copies.insert({paths::native::baseName(copy.source), copy.target});
    const auto at = [&install](const char* name) { return paths::native::join(install, name); };
    EXPECT_EQ(copies,
              (std::set<std::pair<std::string, std::string>>{{"Tessarine.exe", at("Shop.exe")},
                                                             {"helper.exe", at("helper.exe")},
                                                             {"lib.dll", at("lib.dll")},
                                                             {"res.dat", at("res.dat")},
                                                             {"blob.bin", at("blob.bin")},
                                                             {".dll", at(".dll")}}));

    // The install folder is made first with createFolder; the same copies are then carried out.
    install_files::createFolder(install);
    install_files::copyRuntimeFiles(fromFsPath(program), "Tessarine.exe", "Shop", install);
    EXPECT_EQ(treeOf(toFsPath(install)), (std::set<std::string>{"Shop.exe", "helper.exe", "lib.dll",
                                                                "res.dat", "blob.bin", ".dll"}));
    // Each file holds its own name, so "Tessarine.exe" inside Shop.exe shows the running program
    // was copied under the app's name.
    EXPECT_EQ(readBytes(toFsPath(at("Shop.exe"))), "Tessarine.exe");
}

// Symbolic links need rights that a Windows test run may not have; the rule is the same there.
#ifndef _WIN32
TEST(InstallFiles, ATreeThatLinksBackIntoItselfIsCopiedOnce) {
    TempFolder temp;
    const fs::path source = temp.path() / "data";
    writeBytes(source / "assets" / "offline.html", "<p>offline</p>");
    writeBytes(source / "notes.txt", "any ending");
    fs::create_directories(source / "fonts" / "empty");
    // "up" points back to the tree's parent and "again" to the tree itself; following either would
    // copy the tree into itself without end.
    fs::create_directory_symlink("..", source / "assets" / "up");
    fs::create_directory_symlink(source, source / "again");
    fs::create_symlink(source / "notes.txt", source / "linked.txt");
    // A link to nothing is left out of the copy.
    fs::create_symlink(temp.path() / "nowhere", source / "dangling");
    const fs::path target = temp.path() / "copy";

    install_files::copyTree(fromFsPath(source), fromFsPath(target));

    // Neither folder link appears in the copy; the file link becomes a plain file with the linked
    // file's bytes.
    EXPECT_EQ(treeOf(target), (std::set<std::string>{"assets/", "assets/offline.html", "notes.txt",
                                                     "linked.txt", "fonts/", "fonts/empty/"}));
    EXPECT_FALSE(fs::is_symlink(target / "linked.txt"));
    EXPECT_EQ(readBytes(target / "linked.txt"), "any ending");
}
#endif

TEST(InstallFiles, ATargetInsideTheTreeIsNotCopiedIntoItself) {
    TempFolder temp;
    const fs::path source = temp.path() / "data";
    writeBytes(source / "assets" / "offline.html", "<p>offline</p>");
    // The target lies inside the source, so a walk of the source meets the copy as it grows.
    const fs::path target = source / "local" / "VeltoApps" / "Shop" / "data";

    install_files::copyTree(fromFsPath(source), fromFsPath(target));

    EXPECT_TRUE(fs::exists(target / "assets" / "offline.html"));
    // The tree being filled is passed over where the source holds it.
    EXPECT_FALSE(fs::exists(target / "local" / "VeltoApps" / "Shop" / "data"));
}

TEST(InstallFiles, FailuresNameThePlaceAndWhatStandsThere) {
    TempFolder temp;
    writeBytes(temp.path() / "file", "in the way");
    writeBytes(temp.path() / "source.txt", "source");
    fs::create_directories(temp.path() / "folder" / "inside");

    struct Case {
        const char* label;
        std::function<void()> operation;
        std::string expected;
    };
    const std::string file = temp.file("file");
    const std::string source = temp.file("source.txt");
    const std::string folder = temp.file("folder");
    const std::string missing = temp.file("missing");
    // An expected text ending in "." is the whole message; the others are the start of one the
    // system completes.
    const Case cases[] = {
        {"folderAtFile", [&] { install_files::createFolder(file); },
         "Cannot create the folder \"" + file + "\": a file stands in its place."},
        {"folderBelowFile",
         [&] { install_files::createFolder(paths::native::join(file, "below")); },
         "Cannot create the folder \"" + paths::native::join(file, "below") + "\": "},
        {"fileAtFolder", [&] { install_files::copyFile(source, folder); },
         "Cannot copy the file \"" + source + "\" to \"" + folder +
             "\": a folder stands in its place."},
        {"missingSource", [&] { install_files::copyFile(missing, temp.file("copy")); },
         "Cannot copy the file \"" + missing + "\" to \"" + temp.file("copy") + "\": "},
        {"missingFolder", [&] { install_files::listFolder(missing); },
         "Cannot list the folder \"" + missing + "\": "},
        {"folderInTree",
         [&] { install_files::copyTree(folder, paths::native::join(file, "copy")); },
         "Cannot create the folder \"" + paths::native::join(file, "copy") + "\": "},
    };
    for (const Case& c : cases) {
        const std::string message = failureOf(c.operation);
        // Messages of the "stands in its place" kind are built wholly by the program, so they can
        // be compared exactly.
        if (c.expected.ends_with(".")) {
            EXPECT_EQ(message, c.expected) << c.label;
        } else {
            // The system's own reason follows the place, and the sentence ends.
            EXPECT_TRUE(message.starts_with(c.expected)) << c.label << ": " << message;
            // Beyond the prefix there must be more than just the final period, so some reason from
            // the system follows the place.
            EXPECT_GT(message.size(), c.expected.size() + 1) << c.label << ": " << message;
            EXPECT_TRUE(message.ends_with(".")) << c.label << ": " << message;
        }
    }
    // The failed copy of a missing source creates nothing, and the file that blocked a folder
    // keeps its bytes.
    EXPECT_FALSE(fs::exists(temp.path() / "copy"));
    EXPECT_EQ(readBytes(temp.path() / "file"), "in the way");
}

} // namespace
