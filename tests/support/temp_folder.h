#pragma once

#include <filesystem>
#include <string>

// A fresh, empty folder under the system's temporary folder, removed with everything in it when
// the object goes out of scope.
class TempFolder final {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // UTF-8 path of an entry inside the folder.
    std::string file(const std::string& name) const;

private:
    std::filesystem::path m_path;
};
