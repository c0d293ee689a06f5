#include "builder/installer.h"

#include "app/error.h"
#include "app/fs_path.h"
#include "app/install_layout.h"
#include "app/paths.h"
#include "app/script_encoding.h"
#include "app/shortcut_script.h"
#include "app/text.h"
#include "platform/user_folders.h"
#include "toolkit/async.h"

#include <QUnhandledException>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

const QString warningMessage = QStringLiteral(
    "⚠️ تأكد من الاسم، الرابط، واختيار الأيقونة.");
const QString startLine = QStringLiteral("🚀 بدء عملية التثبيت الذكي...\n");
const QString failurePrefix = QStringLiteral("❌ خطأ: ");

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

std::string reason(const std::error_code& error) {
    std::string text = error.message();
    return text.empty() ? "error " + std::to_string(error.value()) : text;
}

// The text after the log line's prefix: what failed and where, in the failed operation's words.
std::string describe(const std::exception_ptr& failure) {
    try {
        // A failure inside a waited step arrives wrapped by the thread pool.
        std::rethrow_exception(unwrapFailure(failure));
    } catch (const QUnhandledException&) {
        return "An operation failed without saying why.";
    } catch (const fs::filesystem_error& e) {
        std::string text = reason(e.code());
        if (!e.path1().empty())
            text += ": " + quoted(fromFsPath(e.path1()));
        if (!e.path2().empty())
            text += " -> " + quoted(fromFsPath(e.path2()));
        return text + ".";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "An operation failed without saying why.";
    }
}

bool isFolder(const std::string& path) {
    std::error_code ignored; // anything that cannot be inspected is no folder
    return fs::is_directory(toFsPath(path), ignored);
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

// An exact copy of the source's bytes (and permission bits, so executables stay executable); an
// existing target is replaced, which is what makes a second installation refresh its files.
void copyFile(const std::string& source, const std::string& target) {
    std::error_code error;
    fs::copy_file(toFsPath(source), toFsPath(target), fs::copy_options::overwrite_existing, error);
    if (error)
        throw Error("Cannot copy the file " + quoted(source) + " to " + quoted(target) + ": " +
                    writeFailure(target, error, false) + ".");
}

enum class EntryKind { Folder, File, Other };

struct Entry {
    std::string path;
    EntryKind kind;
};

// The direct entries of a folder, with their kinds; a link counts as what it points to, and one
// that points nowhere as neither file nor folder.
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

fs::path canonicalFolder(const std::string& path) {
    std::error_code error;
    fs::path canonical = fs::canonical(toFsPath(path), error);
    if (error)
        throw Error("Cannot resolve the folder " + quoted(path) + ": " + reason(error) + ".");
    return canonical;
}

} // namespace

Installer::Installer(BuilderRecord& record, SetState setState, BuilderServices services)
    : m_record(record)
    , m_setState(std::move(setState))
    , m_services(std::move(services)) {}

QCoro::Task<> Installer::_build() {
    const std::string name = text::trim(m_record.nameController.text().toStdString());
    const std::string address = text::trim(m_record.urlController.text().toStdString());
    const std::string iconPath = m_record.iconPath.toStdString();

    // The name becomes file names and is written unquoted into the shortcut script, so only the
    // letters and digits the name field admits are accepted, even when the field is bypassed.
    if (!layout::isValidAppName(name) || iconPath.empty() || !layout::isSiteAddress(address)) {
        _updateLog(warningMessage);
        co_return;
    }

    m_setState([this] {
        m_record.isBuilding = true;
        m_record.logText = startLine;
    });

    std::exception_ptr failure;
    try {
        co_await install(name, address, iconPath);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        _updateLog(failurePrefix + QString::fromStdString(describe(failure)));

    m_setState([this] { m_record.isBuilding = false; });
}

QCoro::Task<> Installer::install(const std::string& name, const std::string& address,
                                 const std::string& iconPath) {
    const std::string executable = m_services.executablePath();
    const std::string executableName = paths::native::baseName(executable);
    const layout::ProgramFolder program(executable);
    const std::string programFolder = program.path();
    const std::string installFolder = layout::installFolder(
        platform::localAppDataFolder(m_services.environment), name, paths::native::separator);
    const std::string iconTarget =
        paths::native::join(installFolder, std::string(layout::iconFileName));
    const std::string executableTarget =
        paths::native::join(installFolder, name + std::string(layout::executableSuffix));
    const std::string scriptPath =
        paths::native::join(installFolder, std::string(layout::shortcutScriptName));
    const std::string configPath =
        paths::native::join(installFolder, std::string(layout::configFileName));

    if (!isFolder(installFolder))
        createFolder(installFolder);

    // Each waited step's future is named before it is awaited: GCC 12 destroys the captures of a
    // lambda made inside a co_await expression twice.
    const QFuture<void> iconCopied =
        QtConcurrent::run([iconPath, iconTarget] { copyFile(iconPath, iconTarget); });
    co_await iconCopied;
    const QFuture<void> configWritten =
        QtConcurrent::run([configPath, address] { text::writeTextFile(configPath, address); });
    co_await configWritten;

    // The one step that holds the screen: the data folder is copied in place.
    const std::string dataFolder = program.dataFolder();
    if (isFolder(dataFolder))
        _copyDir(dataFolder,
                 paths::native::join(installFolder, std::string(layout::dataFolderName)));

    // The listing comes back through `entries` rather than as the future's value: GCC 12
    // mishandles a non-trivial value returned straight out of a co_await.
    const auto entries = std::make_shared<std::vector<Entry>>();
    const QFuture<void> listing =
        QtConcurrent::run([programFolder, entries] { *entries = listFolder(programFolder); });
    co_await listing;
    for (const Entry& entry : *entries) {
        if (entry.kind != EntryKind::File)
            continue;
        const std::optional<std::string> targetName =
            layout::runtimeTargetName(paths::native::baseName(entry.path), executableName, name);
        if (!targetName)
            continue;
        const std::string target = paths::native::join(installFolder, *targetName);
        const std::string source = entry.path;
        const QFuture<void> copied =
            QtConcurrent::run([source, target] { copyFile(source, target); });
        co_await copied;
    }

    // The Script Host reads a script without byte-order mark in the ANSI code page, so a script
    // holding non-ASCII folder names is written as UTF-16 instead.
    const std::string scriptBytes =
        scriptFileBytes(shortcutScript(name, executableTarget, installFolder, iconTarget));
    const QFuture<void> scriptWritten = QtConcurrent::run(
        [scriptPath, scriptBytes] { text::writeTextFile(scriptPath, scriptBytes); });
    co_await scriptWritten;

    const auto run = m_services.runProcess;
    const QFuture<void> scriptRun = QtConcurrent::run([run, scriptPath, programFolder] {
        run("wscript.exe", std::vector<std::string>{scriptPath}, programFolder);
    });
    co_await scriptRun;

    _updateLog(QStringLiteral("📂 تم إنشاء مجلد النظام في AppData."));
    _updateLog(QStringLiteral("✅ تم تثبيت '") + QString::fromStdString(name) +
               QStringLiteral("' بنجاح على سطح المكتب."));
    _updateLog(QStringLiteral("✨ يمكنك الآن فتح التطبيق من سطح المكتب مباشرة."));

    const QFuture<void> folderShown = QtConcurrent::run([run, installFolder, programFolder] {
        run("explorer.exe", std::vector<std::string>{installFolder}, programFolder);
    });
    co_await folderShown;
}

void Installer::_copyDir(const std::string& source, const std::string& target) {
    if (!isFolder(target))
        createFolder(target);

    // A data tree may hold a link back to one of its own folders, or the install folder may lie
    // inside the tree being copied: a folder already on the way down (as source or as target) is
    // passed over, so every copy ends.
    const std::size_t depth = m_foldersBeingCopied.size();
    m_foldersBeingCopied.push_back(canonicalFolder(source));
    m_foldersBeingCopied.push_back(canonicalFolder(target));
    struct Unwind {
        std::vector<fs::path>& folders;
        std::size_t depth;
        ~Unwind() { folders.resize(depth); }
    } unwind{m_foldersBeingCopied, depth};

    for (const Entry& entry : listFolder(source)) {
        const std::string entryTarget =
            paths::native::join(target, paths::native::baseName(entry.path));
        if (entry.kind == EntryKind::Folder) {
            const fs::path canonical = canonicalFolder(entry.path);
            if (std::find(m_foldersBeingCopied.begin(), m_foldersBeingCopied.end(), canonical) !=
                m_foldersBeingCopied.end())
                continue;
            _copyDir(entry.path, entryTarget);
        } else if (entry.kind == EntryKind::File) {
            copyFile(entry.path, entryTarget);
        }
    }
}

void Installer::_updateLog(const QString& message) {
    m_setState([this, &message] { m_record.logText += QStringLiteral("• ") + message + '\n'; });
}
