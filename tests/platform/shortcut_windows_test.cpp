#include "core/fs_path.h"
#include "core/install_layout.h"
#include "core/paths.h"
#include "core/script_encoding.h"
#include "core/shortcut_script.h"
#include "platform/process.h"
#include "platform/user_folders.h"
#include "platform/wide_text_windows.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"
#include "support/windows/script_engine.h"
#include "support/windows/windows_test_support.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using platform::windows::fromWide;
using platform::windows::toWide;

namespace {

struct Shortcut {
    std::string target;
    std::string workingFolder;
    std::string icon;
    int iconIndex = -1;
};

// Reads a .lnk file through the shell's own shortcut object, as Explorer does.
Shortcut readShortcut(const std::string& path) {
    Shortcut result;
    EXPECT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(toWide(path).c_str(), STGM_READ))) {
        wchar_t buffer[MAX_PATH * 4] = {};
        // The target as the shell starts it: the item the shortcut's ID list names. Wine's
        // GetPath answers the shortcut's ANSI copy of the path instead, where letters outside the
        // code page are question marks; Windows derives GetPath from the ID list too.
        PIDLIST_ABSOLUTE idList = nullptr;
        if (SUCCEEDED(link->GetIDList(&idList)) && idList != nullptr) {
            if (SHGetPathFromIDListW(idList, buffer)) {
                result.target = fromWide(buffer);
            }
            CoTaskMemFree(idList);
        }
        buffer[0] = L'\0';
        if (SUCCEEDED(link->GetWorkingDirectory(buffer, MAX_PATH * 4))) {
            result.workingFolder = fromWide(buffer);
        }
        buffer[0] = L'\0';
        if (SUCCEEDED(link->GetIconLocation(buffer, MAX_PATH * 4, &result.iconIndex))) {
            result.icon = fromWide(buffer);
        }
    } else {
        ADD_FAILURE() << "the shell cannot load the shortcut " << path;
    }
    if (file != nullptr) {
        file->Release();
    }
    if (link != nullptr) {
        link->Release();
    }
    CoUninitialize();
    return result;
}

struct Installation {
    std::string name;
    std::string installFolder;
    std::string executableTarget;
    std::string iconTarget;
    std::string scriptPath;
};

// The values an installation forms, for a user folder `user` under a temporary folder.
Installation installationFor(const TempFolder& temp, const std::string& user) {
    Installation i;
    const std::string localAppData =
        paths::windows::joinAll({fromFsPath(temp.path()), user, "AppData", "Local"});
    // Unique per run, ASCII letters and digits as application names are.
    i.name = "Shop" + std::to_string(GetCurrentProcessId());
    const layout::InstallFolder folder(localAppData, i.name);
    i.installFolder = folder.path();
    fs::create_directories(toFsPath(i.installFolder));
    i.executableTarget = folder.executableFile();
    i.iconTarget = folder.iconFile();
    i.scriptPath = folder.shortcutScriptFile();
    // The installer has copied both before it writes the script.
    writeBytes(i.executableTarget, "program");
    writeBytes(i.iconTarget, "icon");
    return i;
}

// Wine's shortcut object saves nothing, silently, when the icon location has no ",index";
// Windows takes the location as it is. Only in these tests, for Wine, the index 0 is added; the
// installer writes the script without it.
std::string scriptForWine(const Installation& i) {
    return shortcutScript(i.name, i.executableTarget, i.installFolder, i.iconTarget + ",0");
}

void expectShortcutOnDesktop(const Installation& i) {
    const std::string lnk = paths::windows::join(platform::desktopFolder(), i.name + ".lnk");
    ASSERT_TRUE(fs::is_regular_file(toFsPath(lnk))) << lnk;
    const Shortcut shortcut = readShortcut(lnk);
    fs::remove(toFsPath(lnk));
    EXPECT_EQ(shortcut.target, i.executableTarget);
    EXPECT_EQ(shortcut.workingFolder, i.installFolder);
    EXPECT_EQ(shortcut.icon, i.iconTarget);
    EXPECT_EQ(shortcut.iconIndex, 0);
}

TEST(WindowsShortcut, WscriptRunsTheScriptAndSavesTheShortcutOnTheDesktop) {
    TempFolder temp;
    const Installation i = installationFor(temp, "Plain User");

    const std::string script =
        shortcutScript(i.name, i.executableTarget, i.installFolder, i.iconTarget);
    const std::string indent = "      ";
    EXPECT_EQ(script, indent + "Set sh = CreateObject(\"WScript.Shell\")\n" + indent +
                          "desktopPath = sh.SpecialFolders(\"Desktop\") \n" + indent +
                          "shortcutPath = desktopPath & \"\\" + i.name + ".lnk\"\n" + indent +
                          "Set shortcut = sh.CreateShortcut(shortcutPath)\n" + indent +
                          "shortcut.TargetPath = \"" + i.executableTarget + "\"\n" + indent +
                          "shortcut.WorkingDirectory = \"" + i.installFolder + "\"\n" + indent +
                          "shortcut.IconLocation = \"" + i.iconTarget + "\"\n" + indent +
                          "shortcut.Save\n" + indent);
    // A pure ASCII script is written as it is.
    EXPECT_EQ(scriptFileBytes(script), script);

    writeBytes(i.scriptPath, scriptFileBytes(scriptForWine(i)));
    // The system's wscript.exe, found by the system's search (the install folder has none), with
    // a script path holding blanks as its one argument.
    platform::runProcess("wscript.exe", {i.scriptPath}, i.installFolder);

    expectShortcutOnDesktop(i);
}

TEST(WindowsShortcut, AUserFolderOutsideAsciiGivesAUnicodeScriptWithTheRightTarget) {
    TempFolder temp;
    const Installation i =
        installationFor(temp, "\xd8\xa3\xd8\xad\xd9\x85\xd8\xaf Caf\xc3\xa9 \xc3\x9c");
    const std::string script = scriptForWine(i);

    writeBytes(i.scriptPath, scriptFileBytes(script));

    // The file is UTF-16LE behind the byte-order mark; the system's own decoding of it gives the
    // script's text back.
    const std::string bytes = readBytes(i.scriptPath);
    ASSERT_GE(bytes.size(), 2U);
    ASSERT_EQ(bytes.substr(0, 2), "\xff\xfe");
    ASSERT_EQ(bytes.size() % 2, 0U);
    std::wstring unicode((bytes.size() - 2) / 2, L'\0');
    std::memcpy(unicode.data(), bytes.data() + 2, bytes.size() - 2);
    EXPECT_EQ(fromWide(unicode), script);

    // Windows' Script Host reads a file with this mark as Unicode and hands that text to the
    // VBScript engine. Wine's wscript.exe reads every script in the ANSI code page and passes the
    // mark on as two letters, so it cannot run this file; the text read from it is given to the
    // same engine here instead, as the Script Host of Windows gives it.
    EXPECT_EQ(windows_test::runVbscriptText(unicode), "");

    expectShortcutOnDesktop(i);
}

} // namespace
