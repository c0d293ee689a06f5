#pragma once

#include <string>
#include <string_view>
#include <vector>

// The file work of an installation: folders, copies and listings on real paths (UTF-8 text).
// Failures are thrown as Error, with a sentence that names the file or folder and gives the
// system's reason.
namespace install_files {

enum class EntryKind { Folder, File, Other };

struct Entry {
    std::string path; // full path: the listed folder joined with the entry's name
    EntryKind kind;
};

struct FileCopy {
    std::string source;
    std::string target;
};

// True only when a folder (not a file) is there; anything that cannot be inspected is no folder.
bool isFolder(const std::string& path);

// Creates the folder with all its missing parents.
void createFolder(const std::string& path);

// An exact copy of the source's bytes (and permission bits, so executables stay executable); an
// existing target is replaced, which is what makes a second installation refresh its files.
// An existing target is replaced through a temporary file beside it, which is then renamed over
// it: a running app that has the old file open or mapped keeps it, and the target is never
// half-written. A new target is written in place, as there is nothing to keep whole. A copy that
// fails (a full disk among other causes) removes what it wrote and leaves an existing target as
// it was.
void copyFile(const std::string& source, const std::string& target);

// Whether `name` is one of the temporary names a replacement goes through (".tessarine-", sixteen
// hexadecimal digits, ".part").
bool isTemporaryFileName(std::string_view name);

// Removes the temporary files that an installation cut short (killed, crashed, the machine turned
// off) left in the tree under `folder`: regular files with a temporary name only, links not
// followed. Nothing else is touched, and a file that cannot be removed stays.
void removeLeftoverTemporaryFiles(const std::string& folder);

// The direct entries of a folder, with their kinds; a link counts as what it points to, and one
// that points nowhere as neither file nor folder.
std::vector<Entry> listFolder(const std::string& folder);

// Copies the tree under source into target (created when missing): folders recursively, files
// as copyFile does, anything else passed over; empty folders are recreated. A tree may hold a
// link back to one of its own folders, or the target may lie inside the source: a folder already
// on the way down (as source or as target) is passed over, so every copy ends. A failure at any
// depth ends the copy and is thrown; what was copied until then stays.
//
// The folders come first, then the files, in the order of the walk. The failure thrown is that of
// the first file whose copy failed; every file before it has been copied, and none after it.
void copyTree(const std::string& source, const std::string& target);

// The run-time files of an installation: each file directly in the program folder that the
// run-time file rule (layout::runtimeTargetName) accepts, with its target in the install folder,
// in listing order.
std::vector<FileCopy> runtimeFileCopies(const std::string& programFolder,
                                        const std::string& runningExecutableBaseName,
                                        const std::string& appName,
                                        const std::string& installFolder);

// Copies those files, one after the other.
void copyRuntimeFiles(const std::string& programFolder,
                      const std::string& runningExecutableBaseName, const std::string& appName,
                      const std::string& installFolder);

} // namespace install_files
