#include "app/install_files.h"

#include "app/error.h"
#include "app/fs_path.h"
#include "app/install_layout.h"
#include "app/paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace install_files {

namespace {

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

std::string reason(const std::error_code& error) {
    std::string text = error.message();
    return text.empty() ? "error " + std::to_string(error.value()) : text;
}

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
    return reason(error);
}

fs::path canonicalFolder(const std::string& path) {
    std::error_code error;
    fs::path canonical = fs::canonical(toFsPath(path), error);
    if (error)
        throw Error("Cannot resolve the folder " + quoted(path) + ": " + reason(error) + ".");
    return canonical;
}

// `foldersOnTheWay` holds the resolved sources and targets of the copies above this one.
void copyTreeBelow(const std::string& source, const std::string& target,
                   std::vector<fs::path>& foldersOnTheWay) {
    if (!isFolder(target))
        createFolder(target);

    const std::size_t depth = foldersOnTheWay.size();
    foldersOnTheWay.push_back(canonicalFolder(source));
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
            const fs::path canonical = canonicalFolder(entry.path);
            if (std::find(foldersOnTheWay.begin(), foldersOnTheWay.end(), canonical) !=
                foldersOnTheWay.end())
                continue;
            copyTreeBelow(entry.path, entryTarget, foldersOnTheWay);
        } else if (entry.kind == EntryKind::File) {
            copyFile(entry.path, entryTarget);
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
    std::error_code error;
    fs::copy_file(toFsPath(source), toFsPath(target), fs::copy_options::overwrite_existing, error);
    if (error)
        throw Error("Cannot copy the file " + quoted(source) + " to " + quoted(target) + ": " +
                    writeFailure(target, error, false) + ".");
}

std::vector<Entry> listFolder(const std::string& folder) {
    std::vector<Entry> entries;
    std::error_code error;
    fs::directory_iterator it(toFsPath(folder), error);
    const auto failed = [&folder](const std::error_code& e) {
        return Error("Cannot list the folder " + quoted(folder) + ": " + reason(e) + ".");
    };
    if (error)
        throw failed(error);
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            throw failed(error);
        std::error_code statusError;
        const fs::file_status status = it->status(statusError);
        const EntryKind kind = fs::is_directory(status)      ? EntryKind::Folder
                               : fs::is_regular_file(status) ? EntryKind::File
                                                             : EntryKind::Other;
        entries.push_back({fromFsPath(it->path()), kind});
    }
    if (error)
        throw failed(error);
    return entries;
}

void copyTree(const std::string& source, const std::string& target) {
    std::vector<fs::path> foldersOnTheWay;
    copyTreeBelow(source, target, foldersOnTheWay);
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
