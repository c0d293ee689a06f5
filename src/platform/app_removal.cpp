#include "platform/app_removal.h"

#include "core/error.h"
#include "core/fs_path.h"
#include "core/install_layout.h"
#include "core/paths.h"
#include "platform/desktop_places.h"
#include "platform/user_folders.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace removal {

namespace {

// Both paths name the same folder, seen through no link.
bool sameFolder(const std::string& a, const std::string& b) {
    std::error_code error;
    return fs::equivalent(toFsPath(a), toFsPath(b), error) && !error;
}

bool isLink(const std::string& path) {
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(toFsPath(path), error));
}

// Whether a launcher file starts the executable at `executable`: it holds its path, as UTF-8 text
// (a desktop entry, escaped only where the path has characters that need it) or as UTF-16 (a
// Windows shortcut). One that does not (another program's launcher of the same name) is left.
bool startsExecutable(const std::string& launcher, const std::string& executable) {
    if (isLink(launcher))
        return false;
    std::ifstream in(toFsPath(launcher), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.find(executable) != std::string::npos)
        return true;
    std::string wide;
    for (const unsigned char c : executable) {
        wide += static_cast<char>(c);
        wide += '\0';
    }
    return bytes.find(wide) != std::string::npos;
}

void removeOne(const std::string& path, std::vector<std::string>& failed) {
    std::error_code error;
    // remove() deletes a link itself, never its target.
    fs::remove(toFsPath(path), error);
    if (error)
        failed.push_back(path);
}

// Removes a folder and everything in it; links inside are removed as links.
void removeTree(const std::string& folder, const std::string& keep,
                std::vector<std::string>& failed) {
    const fs::path root = toFsPath(folder);
    std::error_code error;
    if (!fs::exists(fs::symlink_status(root, error)))
        return;
    if (keep.empty() || isLink(folder)) {
        fs::remove_all(root, error);
        if (error)
            failed.push_back(folder);
        return;
    }
    const fs::path kept = toFsPath(keep);
    for (fs::directory_iterator entry(root, error), end; !error && entry != end;
         entry.increment(error)) {
        if (fs::equivalent(entry->path(), kept, error))
            continue;
        fs::remove_all(entry->path(), error);
        if (error)
            failed.push_back(fromFsPath(entry->path()));
        error.clear();
    }
    failed.push_back(folder); // it holds what is kept
}

} // namespace

Plan planFor(const std::string& executablePath, const std::vector<std::string>& profileFolders,
             const platform::EnvironmentLookup& env) {
    const layout::ProgramFolder program(executablePath);
    Plan plan;
    plan.name = program.title();
    const std::string notInstalled =
        "لا يمكن إزالة هذا البرنامج من هنا: إنه ليس تطبيقاً مثبتاً في مجلد التطبيقات.";
    // The name becomes the install folder's last part: it is checked as the installer checks it.
    if (!layout::isValidAppName(plan.name))
        throw Error(notInstalled);
    plan.installFolder = layout::installFolder(platform::localAppDataFolder(env), plan.name,
                                               paths::native::separator);
    // The running program must be the app's own executable, in its own install folder, reached
    // through no link, and the folder must hold the app's configuration.
    const std::string ownExecutable =
        paths::native::join(plan.installFolder, plan.name + std::string(layout::executableSuffix));
    if (isLink(plan.installFolder) || !sameFolder(program.path(), plan.installFolder) ||
        !sameFolder(executablePath, ownExecutable) ||
        !fs::is_regular_file(toFsPath(program.configFile())))
        throw Error(notInstalled);

    for (const std::string& file : platform::launcherFiles(plan.name, env)) {
        if (file.ends_with(".png"))
            plan.icons.push_back(file);
        else if (startsExecutable(file, ownExecutable))
            plan.launchers.push_back(file);
    }
    for (const std::string& folder : profileFolders) {
        const fs::path path = toFsPath(folder);
        if (fromFsPath(path.filename()) != plan.name)
            throw Error("The profile folder " + folder + " is not named after " + plan.name + ".");
        plan.dataFolders.push_back(folder);
    }
    return plan;
}

std::vector<std::string> removeLaunchers(const Plan& plan) {
    std::vector<std::string> failed;
    for (const std::string& file : plan.launchers)
        removeOne(file, failed);
    for (const std::string& file : plan.icons)
        removeOne(file, failed);
    return failed;
}

std::vector<std::string> removeEverything(const Plan& plan, const std::string& keep) {
    std::vector<std::string> failed;
    for (const std::string& folder : plan.dataFolders)
        removeTree(folder, {}, failed);
    removeTree(plan.installFolder, keep, failed);
    for (const std::string& file : removeLaunchers(plan))
        failed.push_back(file);
    return failed;
}

} // namespace removal
