/*
 * Sets out where an installed app goes and what it carries. It builds the install folder path,
 * takes the site address from a configuration file, checks app names, and decides which
 * program-folder files are copied and under what names.
 */
#include "app/install_layout.h"

#include "app/text.h"

#include <array>

namespace layout {

// Joins the parts with the separator given: ("C:\Local", "Shop", '\\') gives
// C:\Local\<appsFolderName>\Shop. A localAppData that already ends in a separator gets it twice.
std::string installFolder(const std::string& localAppData, const std::string& name,
                          char separator) {
    std::string folder = localAppData;
    folder += separator;
    folder += appsFolderName;
    folder += separator;
    folder += name;
    return folder;
}

std::string readConfigurationFile(const std::string& path) {
    return text::readTextFile(path, configFileSizeLimit);
}

bool isSiteAddress(std::string_view text) {
    return text.starts_with("http");
}

std::optional<std::string> siteAddressFrom(const std::optional<std::string>& fileContent) {
    if (!fileContent)
        return std::nullopt;
    // Trimmed first, so a trailing newline in the file does not change the address.
    std::string address = text::trim(*fileContent);
    if (!isSiteAddress(address))
        return std::nullopt;
    return address;
}

// ASCII letters and digits only: "Shop2" passes, while "My Shop", "" and any non-ASCII letter
// fail.
bool isValidAppName(std::string_view name) {
    if (name.empty())
        return false;
    for (char c : name) {
        const bool letterOrDigit =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit)
            return false;
    }
    return true;
}

// The match is case-sensitive: "Qt6Core.dll" keeps its name, "A.DLL" and "readme.txt" give
// nullopt, and the running "Tessarine.exe" with app "Shop" becomes "Shop" + executableSuffix.
std::optional<std::string> runtimeTargetName(const std::string& baseName,
                                             const std::string& runningExecutableBaseName,
                                             const std::string& appName) {
    static constexpr std::array<std::string_view, 4> endings = {".dll", ".exe", ".dat", ".bin"};
    if (baseName.size() < 4)
        return std::nullopt;
    const std::string_view ending = std::string_view(baseName).substr(baseName.size() - 4);
    bool copied = false;
    for (std::string_view e : endings)
        copied = copied || ending == e;
    if (!copied)
        return std::nullopt;
    if (baseName == runningExecutableBaseName)
        return appName + std::string(executableSuffix);
    return baseName;
}

} // namespace layout
