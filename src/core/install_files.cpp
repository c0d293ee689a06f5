#include "core/install_files.h"

#include "core/error.h"
#include "core/fs_path.h"
#include "core/install_layout.h"
#include "core/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace install_files {

namespace {

// The system's reason for a failed write, or a plainer one when something of the other kind
// stands where the file or folder was to go (the system's words there are "Invalid argument" and
// the like).
std::string writeFailure(const std::string& path, const std::error_code& error, bool wantFolder) {
    std::error_code ignored;
    const fs::file_status status = fs::status(toFsPath(path), ignored);
    if (wantFolder && fs::exists(status) && !fs::is_directory(status))
        return "a file stands in its place";
    if (!wantFolder && fs::is_directory(status))
        return "a folder stands in its place";
    return reasonOf(error);
}

constexpr std::string_view temporaryPrefix = ".tessarine-";
constexpr std::string_view temporarySuffix = ".part";
constexpr std::size_t temporaryDigits = 16;
constexpr std::string_view hexDigits = "0123456789abcdef";

// A name for a temporary file in the target's folder. It is short and independent of the
// target's name, so it fits wherever the target's name fits; the copy creates it exclusively and
// takes another name when one is taken, so no look at the folder goes before it.
std::string temporaryBeside(const std::string& target) {
    // Seeded once per thread from the system's random source: a name per copied file must not
    // cost a read of the system's source each.
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::uint64_t bits = random();
    std::string name(temporaryPrefix);
    for (std::size_t i = 0; i < temporaryDigits; ++i, bits >>= 4)
        name += hexDigits[bits % 16];
    name += temporarySuffix;
    return paths::native::join(paths::native::directoryPart(target), name);
}

Error copyFailure(const std::string& source, const std::string& target, const std::string& why) {
    return Error("Cannot copy the file " + quoted(source) + " to " + quoted(target) + ": " + why +
                 ".");
}

// The stream's last system call left its reason in errno; "Input/output error" only when it left
// none.
Error systemCopyFailure(const std::string& source, const std::string& target, int code) {
    return copyFailure(source, target,
                       reasonOf(std::error_code(code ? code : EIO, std::generic_category())));
}

// The copy where no file has the target's name yet: there is nothing to keep whole, so the bytes go
// straight to the target. True when the copy is made. False when a file (or anything else) is
// there, or the target cannot be looked at, or the copy failed; a copy cut short removes its own
// file again, and the caller makes the copy once more through a temporary file, which learns the
// system's reason. A file another program put there in the meantime answers "exists" and is left
// alone.
bool copyIntoNewFile(const std::string& source, const std::string& target) {
    std::error_code error;
    // For a missing target the library reports "not found" as the type and leaves the reason
    // (ENOENT) in the error as well: only the type tells.
    const fs::file_status status = fs::symlink_status(toFsPath(target), error);
    if (status.type() != fs::file_type::not_found)
        return false;
    error.clear();
    fs::copy_file(toFsPath(source), toFsPath(target), fs::copy_options::none, error);
    if (!error)
        return true;
    if (error != std::errc::file_exists) {
        std::error_code ignored;
        fs::remove(toFsPath(target), ignored);
    }
    return false;
}

// Writes the source's bytes into `temporary` (already made, empty or not) by reading and writing,
// and gives it the source's permission bits. Slower than the library's copy, but a failure here
// carries the system's own reason (a full disk says so, where the library says only
// "Input/output error").
void copyByReadingAndWriting(const std::string& source, const std::string& target,
                             const std::string& temporary) {
    std::error_code error;
    const fs::file_status sourceStatus = fs::status(toFsPath(source), error);
    if (error)
        throw copyFailure(source, target, reasonOf(error));
    // A FIFO would hold the copy for good and a device (/dev/zero) would fill the disk: only a
    // regular file's bytes are copied.
    if (!fs::is_regular_file(sourceStatus))
        throw copyFailure(source, target, "it is not a regular file");
    errno = 0;
    std::ifstream in(toFsPath(source), std::ios::binary);
    if (!in)
        throw systemCopyFailure(source, target, errno);
    errno = 0;
    std::ofstream out(toFsPath(temporary), std::ios::binary | std::ios::trunc);
    if (!out)
        throw systemCopyFailure(source, target, errno);
    std::vector<char> buffer(1 << 16);
    while (in) {
        errno = 0;
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in.bad())
            throw systemCopyFailure(source, target, errno);
        errno = 0;
        if (!out.write(buffer.data(), in.gcount()))
            throw systemCopyFailure(source, target, errno);
    }
    errno = 0;
    out.close();
    if (!out)
        throw systemCopyFailure(source, target, errno);
    // The library's copy carries the permission bits (executables stay executable); this one sets
    // them.
    fs::permissions(toFsPath(temporary), sourceStatus.permissions(), error);
    if (error)
        throw copyFailure(source, target, reasonOf(error));
}

// The copy over a file already there (an earlier installation, a running app): the bytes go into a
// temporary file beside it, which is then renamed over it, so a running app that has the old file
// open or mapped keeps it and the target is never half-written. The library's copy is the fast one
// (the kernel copies the bytes); where it fails, reading and writing makes the copy or names the
// reason. Without overwriting, the library creates the temporary file only where no file is: a
// name already taken in the folder answers "exists" and another name is tried, and the file found
// there is left alone. Whatever happens, the temporary file does not stay.
void replaceThroughTemporaryFile(const std::string& source, const std::string& target) {
    std::error_code error;
    std::string temporary;
    for (int attempt = 0;; ++attempt) {
        temporary = temporaryBeside(target);
        error.clear();
        fs::copy_file(toFsPath(source), toFsPath(temporary), fs::copy_options::none, error);
        if (error != std::errc::file_exists)
            break;
        if (attempt == 99)
            throw copyFailure(source, target, "no free name for a temporary file beside it");
    }
    struct RemoveUnlessKept {
        fs::path file;
        bool kept = false;
        ~RemoveUnlessKept() {
            std::error_code ignored;
            if (!kept)
                fs::remove(file, ignored);
        }
    } partial{toFsPath(temporary)};

    if (error)
        copyByReadingAndWriting(source, target, temporary);
    error.clear();
    fs::rename(toFsPath(temporary), toFsPath(target), error);
    if (error)
        throw copyFailure(source, target, writeFailure(target, error, false));
    partial.kept = true;
}

fs::path canonicalFolder(const std::string& path) {
    std::error_code error;
    fs::path canonical = fs::canonical(toFsPath(path), error);
    if (error)
        throw Error("Cannot resolve the folder " + quoted(path) + ": " + reasonOf(error) + ".");
    return canonical;
}

// Makes the folders of the tree under target and adds the file copies to `copies`, in listing
// order. `foldersOnTheWay` holds the resolved sources and targets of the folders above this one;
// `resolvedSource` is the source resolved.
void planTreeBelow(const std::string& source, fs::path resolvedSource, const std::string& target,
                   std::vector<fs::path>& foldersOnTheWay, std::vector<FileCopy>& copies) {
    if (!isFolder(target))
        createFolder(target);

    const std::size_t depth = foldersOnTheWay.size();
    foldersOnTheWay.push_back(std::move(resolvedSource));
    foldersOnTheWay.push_back(canonicalFolder(target));
    struct Unwind {
        std::vector<fs::path>& folders;
        std::size_t depth;
        ~Unwind() { folders.resize(depth); }
    } unwind{foldersOnTheWay, depth};

    for (const Entry& entry : listFolder(source)) {
        const std::string entryTarget =
            paths::native::join(target, paths::native::baseName(entry.path));
        if (entry.kind == EntryKind::Folder) {
            fs::path canonical = canonicalFolder(entry.path);
            if (std::find(foldersOnTheWay.begin(), foldersOnTheWay.end(), canonical) !=
                foldersOnTheWay.end())
                continue;
            planTreeBelow(entry.path, std::move(canonical), entryTarget, foldersOnTheWay, copies);
        } else if (entry.kind == EntryKind::File) {
            copies.push_back({entry.path, entryTarget});
        }
    }
}

} // namespace

bool isFolder(const std::string& path) {
    std::error_code ignored;
    return fs::is_directory(toFsPath(path), ignored);
}

void createFolder(const std::string& path) {
    std::error_code error;
    fs::create_directories(toFsPath(path), error);
    if (error)
        throw Error("Cannot create the folder " + quoted(path) + ": " +
                    writeFailure(path, error, true) + ".");
    // Some libraries report success when a file stands at the last step.
    if (!isFolder(path))
        throw Error("Cannot create the folder " + quoted(path) + ": a file stands in its place.");
}

void copyFile(const std::string& source, const std::string& target) {
    // A folder in the target's place counts as a file already there: the rename fails on it, and
    // the failure's words are then checked for it (writeFailure).
    if (copyIntoNewFile(source, target))
        return;
    replaceThroughTemporaryFile(source, target);
}

bool isTemporaryFileName(std::string_view name) {
    if (name.size() != temporaryPrefix.size() + temporaryDigits + temporarySuffix.size() ||
        !name.starts_with(temporaryPrefix) || !name.ends_with(temporarySuffix))
        return false;
    return name.substr(temporaryPrefix.size(), temporaryDigits).find_first_not_of(hexDigits) ==
           std::string_view::npos;
}

void removeLeftoverTemporaryFiles(const std::string& folder) {
    // Links are not followed: only what lies in this folder's own tree is looked at. A file that
    // cannot be removed, or a folder that cannot be listed, stays as it is: the installation's own
    // copies report what matters there.
    std::error_code error;
    fs::recursive_directory_iterator it(toFsPath(folder),
                                        fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code kindError;
        if (it->is_symlink(kindError) || !it->is_regular_file(kindError))
            continue;
        if (isTemporaryFileName(fromFsPath(it->path().filename()))) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

std::vector<Entry> listFolder(const std::string& folder) {
    std::vector<Entry> entries;
    std::error_code error;
    fs::directory_iterator it(toFsPath(folder), error);
    const auto failed = [&folder](const std::error_code& e) {
        return Error("Cannot list the folder " + quoted(folder) + ": " + reasonOf(e) + ".");
    };
    if (error)
        throw failed(error);
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            throw failed(error);
        // The entry's own tests take the kind the listing already delivered; only a link (or a
        // file system that delivers no kinds) costs a look at what it points to. A link that
        // points nowhere is neither.
        std::error_code kindError;
        const EntryKind kind = it->is_directory(kindError)      ? EntryKind::Folder
                               : it->is_regular_file(kindError) ? EntryKind::File
                                                                : EntryKind::Other;
        entries.push_back({fromFsPath(it->path()), kind});
    }
    if (error)
        throw failed(error);
    return entries;
}

void copyTree(const std::string& source, const std::string& target) {
    // The folders are made and the files listed first, then the files are copied in that order.
    // When the walk fails part way, the files it listed before the failure are still copied, as
    // a walk that copied each file on its way would have done, and then the walk's failure is
    // thrown (unless one of those copies failed, which comes first).
    std::vector<FileCopy> copies;
    std::exception_ptr walkFailure;
    try {
        std::vector<fs::path> foldersOnTheWay;
        planTreeBelow(source, canonicalFolder(source), target, foldersOnTheWay, copies);
    } catch (...) {
        walkFailure = std::current_exception();
    }
    for (const FileCopy& copy : copies)
        copyFile(copy.source, copy.target);
    if (walkFailure)
        std::rethrow_exception(walkFailure);
}

std::vector<FileCopy> runtimeFileCopies(const std::string& programFolder,
                                        const std::string& runningExecutableBaseName,
                                        const std::string& appName,
                                        const std::string& installFolder) {
    std::vector<FileCopy> copies;
    for (const Entry& entry : listFolder(programFolder)) {
        if (entry.kind != EntryKind::File)
            continue;
        const auto targetName = layout::runtimeTargetName(paths::native::baseName(entry.path),
                                                          runningExecutableBaseName, appName);
        if (targetName)
            copies.push_back({entry.path, paths::native::join(installFolder, *targetName)});
    }
    return copies;
}

void copyRuntimeFiles(const std::string& programFolder,
                      const std::string& runningExecutableBaseName, const std::string& appName,
                      const std::string& installFolder) {
    for (const FileCopy& copy :
         runtimeFileCopies(programFolder, runningExecutableBaseName, appName, installFolder))
        copyFile(copy.source, copy.target);
}

} // namespace install_files
