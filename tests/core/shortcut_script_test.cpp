/*
 * Checks that shortcutScript writes a fixed nine-line script from four values: a name, a target, a
 * working folder and an icon. The output is compared byte for byte, including the six-space
 * indent, the space after the Desktop line, and a last indent line with no newline after it.
 */
#include "core/shortcut_script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShortcutScript, NineLinesByteForByte) {
    const std::string expected =
        "      Set sh = CreateObject(\"WScript.Shell\")\n"
        "      desktopPath = sh.SpecialFolders(\"Desktop\") \n"
        "      shortcutPath = desktopPath & \"\\Shop.lnk\"\n"
        "      Set shortcut = sh.CreateShortcut(shortcutPath)\n"
        "      shortcut.TargetPath = \"C:\\Users\\u\\AppData\\Local\\VeltoApps\\Shop\\Shop.exe\"\n"
        "      shortcut.WorkingDirectory = \"C:\\Users\\u\\AppData\\Local\\VeltoApps\\Shop\"\n"
        "      shortcut.IconLocation = \"C:\\Users\\u\\AppData\\Local\\VeltoApps\\Shop\\app.ico\"\n"
        "      shortcut.Save\n"
        "      ";
    // The raw string literals hold single backslashes. The expected text escapes them for C++, so
    // each backslash appears once in the script.
    EXPECT_EQ(shortcutScript("Shop", R"(C:\Users\u\AppData\Local\VeltoApps\Shop\Shop.exe)",
                             R"(C:\Users\u\AppData\Local\VeltoApps\Shop)",
                             R"(C:\Users\u\AppData\Local\VeltoApps\Shop\app.ico)"),
              expected);
}

TEST(ShortcutScript, ValuesAreInsertedUnchangedButForDoubledQuotes) {
    // Non-ASCII folder names and characters special to the script go in as they are; a double
    // quote (which only a Linux path can hold) is written twice, the script's own escape.
    const std::string folder = "/home/\xD8\xB3/Velto Apps/S";
    const std::string expected =
        "      Set sh = CreateObject(\"WScript.Shell\")\n"
        "      desktopPath = sh.SpecialFolders(\"Desktop\") \n"
        "      shortcutPath = desktopPath & \"\\S2.lnk\"\n"
        "      Set shortcut = sh.CreateShortcut(shortcutPath)\n"
        "      shortcut.TargetPath = \"/home/\xD8\xB3/Velto Apps/S/S2.exe\"\n"
        "      shortcut.WorkingDirectory = \"/home/\xD8\xB3/Velto Apps/S\"\n"
        "      shortcut.IconLocation = \"a\"\"\"\"b & c\"\n"
        "      shortcut.Save\n"
        "      ";
    // The icon value a""b & c has two quote characters, and each one is doubled, so four quotes
    // appear inside the script's own quotes. The & and the space go in unchanged.
    EXPECT_EQ(shortcutScript("S2", folder + "/S2.exe", folder, "a\"\"b & c"), expected);
}

} // namespace
