/*
 * Derives where a running program's files and an application's install folder lie, decides which
 * program files an installation copies, and reads a site address from a configuration file.
 * ProgramFolder splits the executable's path once in its constructor, and every other place it
 * names is formed from that folder and the layout constants; InstallFolder does the same from the
 * application-data folder and the name. configuredSiteAddress first checks for a regular file,
 * then reads it through readConfigurationFile and passes the content to siteAddressFrom.
 */
#include "core/install_layout.h"

#include "core/fs_path.h"
#include "core/paths.h"
#include "core/text.h"

#include <array>
#include <filesystem>
#include <vector>

namespace layout {

// The folder and the title are computed once here, so every getter below works from the same text;
// under Windows rules "C:\Apps\Tool.exe" gives path "C:\Apps" and title "Tool".
ProgramFolder::ProgramFolder(const std::string& executablePath)
    : m_executable(executablePath)
    , m_path(paths::native::directoryPart(executablePath))
    , m_title(paths::native::baseNameWithoutExtension(executablePath)) {}

const std::string& ProgramFolder::executable() const {
    return m_executable;
}

const std::string& ProgramFolder::path() const {
    return m_path;
}

const std::string& ProgramFolder::title() const {
    return m_title;
}

std::string ProgramFolder::configFile() const {
    return paths::native::join(m_path, std::string(configFileName));
}

std::string ProgramFolder::windowIconFile() const {
    return paths::native::join(m_path, std::string(windowIconFileName));
}

std::string ProgramFolder::dataFolder() const {
    return paths::native::join(m_path, std::string(dataFolderName));
}

std::string ProgramFolder::siteModuleFile(std::string_view moduleFileName) const {
    return paths::native::joinAll(
        {dataFolder(), std::string(siteModuleFolderName), std::string(moduleFileName)});
}

// Resolves exactly as siteModuleFile does, into the same data/lib folder; only the file name
// passed in differs.
std::string ProgramFolder::printModuleFile(std::string_view moduleFileName) const {
    return siteModuleFile(moduleFileName);
}

std::string ProgramFolder::iconFontFile() const {
    return paths::native::joinAll(
        {dataFolder(), std::string(fontsFolderName), std::string(iconFontFileName)});
}

// Each '/'-delimited piece becomes its own part for joinAll, and empty pieces are dropped, so a
// doubled, leading or trailing '/' adds nothing. The loop runs while start <= size so the piece
// after the last '/' is taken. For "a/b": start 0 finds end 1 and adds "a"; start 2 finds no '/',
// end becomes 3 and "b" is added; start 4 ends the loop.
std::string ProgramFolder::assetPath(std::string_view assetName) const {
    std::vector<std::string> parts{dataFolder()};
    std::size_t start = 0;
    while (start <= assetName.size()) {
        std::size_t end = assetName.find('/', start);
        if (end == std::string_view::npos)
            end = assetName.size();
        if (end > start)
            parts.emplace_back(assetName.substr(start, end - start));
        start = end + 1;
    }
    return paths::native::joinAll(parts);
}

// The install path is formed once here by installFolder with the host separator, as plain
// concatenation without path parsing.
InstallFolder::InstallFolder(const std::string& localAppData, const std::string& name)
    : m_name(name)
    , m_path(installFolder(localAppData, name, paths::native::separator)) {}

const std::string& InstallFolder::path() const {
    return m_path;
}

std::string InstallFolder::iconFile() const {
    return paths::native::join(m_path, std::string(iconFileName));
}

std::string InstallFolder::configFile() const {
    return paths::native::join(m_path, std::string(configFileName));
}

std::string InstallFolder::dataFolder() const {
    return paths::native::join(m_path, std::string(dataFolderName));
}

std::string InstallFolder::executableFile() const {
    return paths::native::join(m_path, m_name + std::string(executableSuffix));
}

std::string InstallFolder::shortcutScriptFile() const {
    return paths::native::join(m_path, std::string(shortcutScriptName));
}

// Under Windows rules, "C:\Users\me\AppData\Local" and "Notes" with '\\' give
// "C:\Users\me\AppData\Local\VeltoApps\Notes". Exactly two separators are added and none is
// removed.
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

// Trimming comes before the check, so leading blanks or a trailing line break do not hide an
// address, and the trimmed text is what is returned.
std::optional<std::string> siteAddressFrom(const std::optional<std::string>& fileContent) {
    if (!fileContent)
        return std::nullopt;
    std::string address = text::trim(*fileContent);
    if (!isSiteAddress(address))
        return std::nullopt;
    return address;
}

std::optional<std::string> configuredSiteAddress(const std::string& path) {
    // The error_code overload turns a path that cannot be inspected into "no regular file" and so
    // into nothing; only the read below can throw.
    std::error_code error;
    if (!std::filesystem::is_regular_file(toFsPath(path), error))
        return std::nullopt;
    return siteAddressFrom(readConfigurationFile(path));
}

// Bytes are checked against ASCII ranges one by one, so a space, a dot, a separator or any byte of
// a non-ASCII UTF-8 character makes the name invalid.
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

std::optional<std::string> runtimeTargetName(const std::string& baseName,
                                             const std::string& runningExecutableBaseName,
                                             const std::string& appName) {
    static constexpr std::array<std::string_view, 4> endings = {".dll", ".exe", ".dat", ".bin"};
    // Shorter names cannot hold a four-character ending, and this check keeps the substr below
    // from starting before the first character.
    if (baseName.size() < 4)
        return std::nullopt;
    const std::string_view ending = std::string_view(baseName).substr(baseName.size() - 4);
    bool copied = false;
    for (std::string_view e : endings)
        copied = copied || ending == e;
    if (!copied)
        return std::nullopt;
    // The comparison is against the full base name, extension included: with "Setup.exe" running
    // and app "Notes", "Setup.exe" becomes "Notes.exe" while "helper.dll" keeps its name.
    if (baseName == runningExecutableBaseName)
        return appName + std::string(executableSuffix);
    return baseName;
}

} // namespace layout
