#include "app/install_layout.h"

#include "app/text.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(InstallFolder, IsPlainTextConcatenation) {
    EXPECT_EQ(layout::installFolder(R"(C:\Users\u\AppData\Local)", "Shop", '\\'),
              R"(C:\Users\u\AppData\Local\VeltoApps\Shop)");
    EXPECT_EQ(layout::installFolder("/home/u/.local/share", "Shop2", '/'),
              "/home/u/.local/share/VeltoApps/Shop2");
    // No path logic: a trailing separator is kept and an empty base stays empty.
    EXPECT_EQ(layout::installFolder(R"(C:\Local\)", "A", '\\'), R"(C:\Local\\VeltoApps\A)");
    EXPECT_EQ(layout::installFolder("", "A", '\\'), R"(\VeltoApps\A)");
}

TEST(SiteAddress, ChoiceFromConfigurationContent) {
    struct Case {
        std::optional<std::string> content;
        std::optional<std::string> address;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt},
        {"https://shop.example", "https://shop.example"},
        {"  \thttps://shop.example \r\n", "https://shop.example"},
        {"\n\nhttp://shop.example\n", "http://shop.example"},
        {"HTTP://SHOP.EXAMPLE", std::nullopt},
        {"Https://shop.example", std::nullopt},
        {"httpfoo", "httpfoo"},
        {"http", "http"},
        {"htt", std::nullopt},
        {"shop.example", std::nullopt},
        {"ftp://shop.example", std::nullopt},
        {"", std::nullopt},
        {" \t\r\n ", std::nullopt},
        // A byte-order mark left in the text (not at the file's start) is trimmed like a blank.
        {"\xEF\xBB\xBFhttps://shop.example", "https://shop.example"},
        {"\xC2\xA0\xE3\x80\x80https://shop.example\xE2\x80\xA8", "https://shop.example"},
        // Only the ends are trimmed: a second line stays, with its line break.
        {"http://a.example\nsecond line\n", "http://a.example\nsecond line"},
        {"x\nhttp://a.example", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layout::siteAddressFrom(c.content), c.address)
            << "content \"" << c.content.value_or("<missing>") << "\"";
}

TEST(SiteAddress, FileWithByteOrderMarkAndBlanks) {
    TempFolder folder;
    const std::string path = folder.file("app_config.txt");
    writeBytes(path, "\xEF\xBB\xBF  https://shop.example\r\n");
    EXPECT_EQ(layout::siteAddressFrom(text::readTextFile(path)), "https://shop.example");
}

TEST(AppName, LettersAndDigitsOnly) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"Shop", true},      {"shop2", true},   {"2", true},       {"AZaz09", true},
        {"", false},         {"Sh op", false},  {"Shop-1", false}, {"Shop_1", false},
        {"Shop.", false},    {"Sh\"op", false}, {"Sh\\op", false}, {"Sh\xC3\xB6p", false},
        {"\xD9\x85", false}, {"Shop\n", false},
    };
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(layout::isValidAppName(name), valid) << "name \"" << name << "\"";
}

TEST(RuntimeFiles, WhichFilesAreCopiedAndUnderWhatName) {
    const std::string running = "Tessarine.exe";
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"Qt6Core.dll", "Qt6Core.dll"},
        {"wscript.exe", "wscript.exe"},
        {"icudtl.dat", "icudtl.dat"},
        {"v8_context_snapshot.bin", "v8_context_snapshot.bin"},
        {"Tessarine.exe", "Shop.exe"},
        // The running file is matched exactly; one that differs in case is another file.
        {"tessarine.exe", "tessarine.exe"},
        {"Qt6Core.DLL", std::nullopt},
        {"helper.EXE", std::nullopt},
        {"icudtl.Dat", std::nullopt},
        {"snapshot.BIN", std::nullopt},
        {"exe", std::nullopt},
        {"dll", std::nullopt},
        {"xdll", std::nullopt},
        {"", std::nullopt},
        // Four characters are enough when they are the ending itself.
        {".exe", ".exe"},
        {"a.dll", "a.dll"},
        {"app_config.txt", std::nullopt},
        {"app.ico", std::nullopt},
        {"veltorum_tessarine.ico", std::nullopt},
        {"Tessarine", std::nullopt},
        {"x.exe.txt", std::nullopt},
        {"x.exe ", std::nullopt},
    };
    for (const auto& [baseName, target] : cases)
        EXPECT_EQ(layout::runtimeTargetName(baseName, running, "Shop"), target)
            << "file \"" << baseName << "\"";
}

TEST(RuntimeFiles, RunningExecutableWithAnotherEndingIsNotCopied) {
    // On a host whose executable has no ".exe" ending, the ending rule still decides.
    EXPECT_EQ(layout::runtimeTargetName("Tessarine", "Tessarine", "Shop"), std::nullopt);
}

} // namespace
