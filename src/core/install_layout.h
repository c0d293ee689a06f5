#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The install-folder format that the installer writes and start-up reads.
namespace layout {

// The maker's and the product's names. Places every copy shares (the preference file) or that are
// named per app (the web profile) are formed from these, never from the application name.
inline constexpr std::string_view companyName = "Veltorum";
inline constexpr std::string_view productName = "Tessarine";

inline constexpr std::string_view configFileName = "app_config.txt";
inline constexpr std::string_view iconFileName = "app.ico";
inline constexpr std::string_view shortcutScriptName = "create_shortcut.vbs";
inline constexpr std::string_view dataFolderName = "data";
inline constexpr std::string_view appsFolderName = "VeltoApps";
inline constexpr std::string_view windowIconFileName = "veltorum_tessarine.ico";
inline constexpr std::string_view executableSuffix = ".exe";
inline constexpr std::string_view siteModuleFolderName = "lib";
inline constexpr std::string_view fontsFolderName = "fonts";
inline constexpr std::string_view iconFontFileName = "MaterialIcons-Regular.ttf";

// The folder of the running program, and every place in it that start-up, the site page, the
// about panel and the installer look for: all of them are found beside the executable, whatever
// the current working folder, so that a copied folder runs as it is. Paths follow the host's path
// rules (paths::native).
class ProgramFolder final {
public:
    // `executablePath` is the resolved full path of the running executable.
    explicit ProgramFolder(const std::string& executablePath);

    // The executable's path, as given.
    const std::string& executable() const;
    // The directory part of the executable's path: for an executable at a drive root, the root.
    const std::string& path() const;
    // The executable's base name without its extension: the window title, and the name of the
    // app's own desktop entry and web profile.
    const std::string& title() const;
    std::string configFile() const;     // app_config.txt
    std::string windowIconFile() const; // veltorum_tessarine.ico, used when present
    std::string dataFolder() const;     // data, copied whole by an installation
    // The site page module in data/lib/; its file name is fixed when the program is built.
    std::string siteModuleFile(std::string_view moduleFileName) const;
    // The print module beside it, in data/lib/ too; its file name is fixed the same way.
    std::string printModuleFile(std::string_view moduleFileName) const;
    std::string iconFontFile() const; // data/fonts/MaterialIcons-Regular.ttf
    // An asset by its name inside the data folder, parts divided by '/': "assets/offline.html" is
    // data/assets/offline.html.
    std::string assetPath(std::string_view assetName) const;

private:
    std::string m_executable;
    std::string m_path;
    std::string m_title;
};

// The install folder of an application, and every file the installer writes there. Paths follow
// the host's path rules (paths::native), with the folder itself formed as plain text
// (installFolder below).
class InstallFolder final {
public:
    // `localAppData` is the local application-data folder, `name` a valid application name.
    InstallFolder(const std::string& localAppData, const std::string& name);

    const std::string& path() const;
    std::string iconFile() const;           // app.ico
    std::string configFile() const;         // app_config.txt
    std::string dataFolder() const;         // data
    std::string executableFile() const;     // <name>.exe
    std::string shortcutScriptFile() const; // create_shortcut.vbs

private:
    std::string m_name;
    std::string m_path;
};

// An address is a line of text: a configuration file longer than this is no configuration, and
// reading it whole would only cost memory and time before the start could go on.
inline constexpr std::uintmax_t configFileSizeLimit = 1024 * 1024;

// The install folder of an application, as plain text: the local application-data folder, the
// separator, "VeltoApps", the separator, the name. No path logic is applied.
std::string installFolder(const std::string& localAppData, const std::string& name, char separator);

// A site address is a text that begins with "http", compared case-sensitively.
bool isSiteAddress(std::string_view text);

// The content of the configuration file at `path`, read as text (strict UTF-8, a leading byte-order
// mark skipped). Throws Error naming the file when it is missing, unreadable, not UTF-8, or larger
// than configFileSizeLimit; a larger file is refused from its size, without reading it.
std::string readConfigurationFile(const std::string& path);

// The site address held by a configuration file's content: the trimmed text when it is a site
// address, nothing otherwise (and nothing for a missing file).
std::optional<std::string> siteAddressFrom(const std::optional<std::string>& fileContent);

// The site address of the configuration file at `path`, read as a start reads it: nothing when
// there is no regular file there (missing, a folder, a FIFO, which is never opened) or it holds no
// site address; throws Error as readConfigurationFile does when the file cannot be used.
std::optional<std::string> configuredSiteAddress(const std::string& path);

// Application names are ASCII letters and digits only, and not empty: they become file names and
// are written unquoted into the shortcut script.
bool isValidAppName(std::string_view name);

// The run-time file rule of an installation: a file of the program folder whose base name ends in
// ".dll", ".exe", ".dat" or ".bin" (case-sensitive, last four characters) is copied; the running
// executable's own file is copied as the application name followed by ".exe", every other one
// under its own name. Nothing when the file is not copied.
std::optional<std::string> runtimeTargetName(const std::string& baseName,
                                             const std::string& runningExecutableBaseName,
                                             const std::string& appName);

} // namespace layout
