#include "app/install_files.h"

#include "app/error.h"
#include "app/fs_path.h"
#include "app/install_layout.h"
#include "app/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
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

// A name for a temporary file in the target's folder. It is short and independent of the
// target's name, so it fits wherever the target's name fits; the copy creates it exclusively and
// takes another name when one is taken, so no look at the folder goes before it.
std::string temporaryBeside(const std::string& target) {
    static constexpr char digits[] = "0123456789abcdef";
    // Seeded once per thread from the system's random source: a name per copied file must not
    // cost a read of the system's source each.
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::uint64_t bits = random();
    std::string name = ".tessarine-";
    for (int i = 0; i < 16; ++i, bits >>= 4)
        name += digits[bits % 16];
    return paths::native::join(paths::native::directoryPart(target), name + ".part");
}

fs::path canonicalFolder(const std::string& path) {
    std::error_code error;
    fs::path canonical = fs::canonical(toFsPath(path), error);
    if (error)
        throw Error("Cannot resolve the folder " + quoted(path) + ": " + reason(error) + ".");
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
    const auto failed = [&](const std::string& why) {
        return Error("Cannot copy the file " + quoted(source) + " to " + quoted(target) + ": " +
                     why + ".");
    };
    // The stream's last system call left its reason in errno; "Input/output error" only when it
    // left none.
    const auto systemFailure = [&](int code) {
        return failed(reason(std::error_code(code ? code : EIO, std::generic_category())));
    };
    // A folder in the target's place counts as a file already there: the rename below fails on
    // it, and the failure's words are then checked for it (writeFailure).
    //
    // The library's copy is the fast one (the kernel copies the bytes), but for a copy cut short
    // (a full disk) it says only "Input/output error"; the plain copy below then runs into the
    // same failure and reports the system's own reason. Without overwriting, the library creates
    // the temporary file only where no file is: a name already taken in the folder gets the
    // answer "exists" and another name is tried, and the file found there is left alone.
    std::error_code error;
    // Where no file has the target's name yet there is nothing to keep whole: the copy goes
    // straight to it, and one cut short is removed again and made once more below, through a
    // temporary file, to learn the system's reason. Only a file already there (an earlier
    // installation, a running app) is replaced through a temporary file and a rename.
    if (!fs::exists(fs::symlink_status(toFsPath(target), error)) && !error) {
        fs::copy_file(toFsPath(source), toFsPath(target), fs::copy_options::none, error);
        if (!error)
            return;
        // A copy cut short leaves its own file, which goes; a file another program put there in
        // the meantime answers "exists" and is left alone.
        if (error != std::errc::file_exists) {
            std::error_code ignored;
            fs::remove(toFsPath(target), ignored);
        }
    }
    error.clear();
    std::string temporary;
    for (int attempt = 0;; ++attempt) {
        temporary = temporaryBeside(target);
        error.clear();
        fs::copy_file(toFsPath(source), toFsPath(temporary), fs::copy_options::none, error);
        if (error != std::errc::file_exists)
            break;
        if (attempt == 99)
            throw failed("no free name for a temporary file beside it");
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

    if (error) {
        error.clear();
        errno = 0;
        std::ifstream in(toFsPath(source), std::ios::binary);
        if (!in)
            throw systemFailure(errno);
        const fs::perms permissions = fs::status(toFsPath(source), error).permissions();
        if (error)
            throw failed(reason(error));
        errno = 0;
        std::ofstream out(toFsPath(temporary), std::ios::binary | std::ios::trunc);
        if (!out)
            throw systemFailure(errno);
        std::vector<char> buffer(1 << 16);
        while (in) {
            errno = 0;
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            if (in.bad())
                throw systemFailure(errno);
            errno = 0;
            if (!out.write(buffer.data(), in.gcount()))
                throw systemFailure(errno);
        }
        errno = 0;
        out.close();
        if (!out)
            throw systemFailure(errno);
        // The library's copy carries the permission bits (executables stay executable); this
        // one sets them.
        fs::permissions(toFsPath(temporary), permissions, error);
        if (error)
            throw failed(reason(error));
    }
    fs::rename(toFsPath(temporary), toFsPath(target), error);
    if (error)
        throw failed(writeFailure(target, error, false));
    partial.kept = true;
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
