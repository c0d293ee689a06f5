#include "builder/installer.h"

#include "core/error.h"
#include "core/fs_path.h"
#include "core/install_files.h"
#include "core/install_layout.h"
#include "core/paths.h"
#include "core/script_encoding.h"
#include "core/shortcut_script.h"
#include "core/text.h"
#include "platform/regular_file.h"
#include "platform/running_program.h"
#include "platform/user_folders.h"
#include "toolkit/async.h"

#include <QUnhandledException>

#include <QCoroFuture>

#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

const QString warningMessage = QStringLiteral(
    "⚠️ تأكد من الاسم، الرابط، واختيار الأيقونة.");
const QString startLine = QStringLiteral("🚀 بدء عملية التثبيت الذكي...\n");
const QString failurePrefix = QStringLiteral("❌ خطأ: ");

// The text after the log line's prefix: what failed and where, in the failed operation's words.
std::string describe(const std::exception_ptr& failure) {
    try {
        // A failure inside a waited step arrives wrapped by the thread pool.
        std::rethrow_exception(unwrapFailure(failure));
    } catch (const QUnhandledException&) {
        return "An operation failed without saying why.";
    } catch (const fs::filesystem_error& e) {
        std::string text = reasonOf(e.code());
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

std::optional<fs::file_time_type> modificationTime(const std::string& file) {
    std::error_code error;
    if (!fs::is_regular_file(toFsPath(file), error))
        return std::nullopt;
    const fs::file_time_type time = fs::last_write_time(toFsPath(file), error);
    if (error)
        return std::nullopt;
    return time;
}

void requireShortcut(const std::string& file, const std::optional<fs::file_time_type>& before,
                     int scriptStatus) {
    // The shortcut is the proof: a host that saved it and still ended with an error status made
    // it all the same. The status says why only when the shortcut is missing.
    const std::optional<fs::file_time_type> after = modificationTime(file);
    if (after && after != before)
        return;
    const std::string missing = "The desktop shortcut " + quoted(file) + " was not made: ";
    if (scriptStatus != 0)
        throw Error(missing + "wscript.exe ended with status " + std::to_string(scriptStatus) +
                    ".");
    throw Error(missing + "wscript.exe ended without saving it.");
}

// Why the chosen icon is not copied, in the user's words; nothing when it is a regular file (or
// something the copy itself will name the reason for). A FIFO would hold the installation for good
// and a device such as /dev/zero would be copied until the disk is full.
std::optional<std::string> iconRefusal(const std::string& iconPath) {
    // The path is set apart as left-to-right text (LRI ... PDI): in the right-to-left line its
    // slashes would otherwise be moved to the other end.
    const std::string icon = "الأيقونة المختارة \"\u2066" + iconPath + "\u2069\" ";
    const std::string chooseAgain = " اختر ملف أيقونة عادياً.";
    switch (platform::fileKind(iconPath)) {
    case platform::FileKind::Regular:
    case platform::FileKind::Other:
        return std::nullopt;
    case platform::FileKind::Missing:
        return icon + "لم تعد موجودة." + chooseAgain;
    case platform::FileKind::Folder:
        return icon + "مجلد وليست ملفاً." + chooseAgain;
    case platform::FileKind::Fifo:
        return icon + "ليست ملفاً عادياً بل أنبوب بيانات (FIFO)، وقراءتها تنتظر بلا نهاية." +
               chooseAgain;
    case platform::FileKind::Device:
        return icon + "ليست ملفاً عادياً بل جهاز من أجهزة النظام، ونسخها لا ينتهي." + chooseAgain;
    case platform::FileKind::Socket:
        return icon + "ليست ملفاً عادياً بل مقبس اتصال." + chooseAgain;
    }
    return std::nullopt;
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
    const layout::InstallFolder target(platform::localAppDataFolder(m_services.environment), name);
    const std::string installFolder = target.path();
    const std::string iconTarget = target.iconFile();
    const std::string executableTarget = target.executableFile();
    const std::string scriptPath = target.shortcutScriptFile();
    const std::string configPath = target.configFile();

    if (!install_files::isFolder(installFolder))
        install_files::createFolder(installFolder);
    // Where the system will not let a running app's files be replaced, the run stops before it
    // has replaced any of them, rather than leaving a half-updated folder.
    if (platform::isRunningProgram(executableTarget))
        throw Error("التطبيق '" + name + "' يعمل الآن: أغلقه أولاً، ثم أعد التثبيت.");

    // An installation cut short (killed, the machine turned off) may have left temporary files
    // of its replacements in the folder; they go before this one writes its own.
    const auto leftoversRemoved =
        onWorker([installFolder] { install_files::removeLeftoverTemporaryFiles(installFolder); });
    co_await leftoversRemoved;

    const auto iconChecked = onWorker([iconPath] { return iconRefusal(iconPath); });
    co_await iconChecked;
    if (const std::optional<std::string> refusal = iconChecked.result())
        throw Error(*refusal);
    const auto iconCopied =
        onWorker([iconPath, iconTarget] { install_files::copyFile(iconPath, iconTarget); });
    co_await iconCopied;
    const auto configWritten =
        onWorker([configPath, address] { text::writeTextFile(configPath, address); });
    co_await configWritten;

    // The one step that holds the screen: the data folder is copied in place.
    const std::string dataFolder = program.dataFolder();
    if (install_files::isFolder(dataFolder))
        _copyDir(dataFolder, target.dataFolder());

    const auto listing = onWorker([programFolder, executableName, name, installFolder] {
        return install_files::runtimeFileCopies(programFolder, executableName, name, installFolder);
    });
    co_await listing;
    const std::vector<install_files::FileCopy> copies = listing.result();
    for (const install_files::FileCopy& copy : copies) {
        const auto copied = onWorker([copy] { install_files::copyFile(copy.source, copy.target); });
        co_await copied;
    }

    // The Script Host reads a script without byte-order mark in the ANSI code page, so a script
    // holding non-ASCII folder names is written as UTF-16 instead.
    const std::string scriptBytes =
        scriptFileBytes(shortcutScript(name, executableTarget, installFolder, iconTarget));
    const auto scriptWritten =
        onWorker([scriptPath, scriptBytes] { text::writeTextFile(scriptPath, scriptBytes); });
    co_await scriptWritten;

    // The script host may fail (a file where the desktop folder should be, a shortcut name too
    // long for the file system) or end well without saving anything: the shortcut counts as made
    // when its file is there, new or rewritten by this run, whatever the host's status. The host
    // runs with this program's own environment, so its desktop folder is found from that
    // environment too.
    const std::string shortcutFile = platform::desktopShortcutFile(name);
    const std::optional<fs::file_time_type> shortcutBefore = modificationTime(shortcutFile);
    const auto run = m_services.runProcess;
    const auto scriptRun = onWorker([run, scriptPath, programFolder] {
        return run("wscript.exe", std::vector<std::string>{scriptPath}, programFolder);
    });
    co_await scriptRun;
    requireShortcut(shortcutFile, shortcutBefore, scriptRun.result());

    _updateLog(QStringLiteral("📂 تم إنشاء مجلد النظام في AppData."));
    _updateLog(QStringLiteral("✅ تم تثبيت '") + QString::fromStdString(name) +
               QStringLiteral("' بنجاح على سطح المكتب."));
    _updateLog(QStringLiteral("✨ يمكنك الآن فتح التطبيق من سطح المكتب مباشرة."));

    const auto folderShown = onWorker([run, installFolder, programFolder] {
        run("explorer.exe", std::vector<std::string>{installFolder}, programFolder);
    });
    co_await folderShown;
}

void Installer::_copyDir(const std::string& source, const std::string& target) {
    // One copy at a time, on the installer's worker alone: the tree is copied in order and no
    // other thread or lock is involved. Copying two at once was faster still on a two-core
    // machine, but one at a time already stays close to a plain recursive copy.
    install_files::copyTree(source, target);
}

void Installer::_updateLog(const QString& message) {
    m_setState([this, &message] { m_record.logText += QStringLiteral("• ") + message + '\n'; });
}
