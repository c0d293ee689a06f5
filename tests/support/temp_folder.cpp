/*
 * Makes a uniquely named folder under the system's temporary folder and removes it with all its
 * contents when the object is destroyed.
 */
#include "support/temp_folder.h"

#include "core/fs_path.h"

#include <random>
#include <stdexcept>

TempFolder::TempFolder() {
    std::random_device random;
    // create_directory returns false when the name already exists, so a clash just tries another
    // random name. After 100 clashes the constructor throws.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate =
            std::filesystem::temp_directory_path() / ("tessarine-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempFolder::file(const std::string& name) const {
    // The name is joined beneath the folder and converted back to UTF-8 text.
    return fromFsPath(m_path / toFsPath(name));
}
