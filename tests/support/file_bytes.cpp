/*
 * Reads and writes whole files in binary mode, so no newline translation happens. The string
 * overloads turn UTF-8 text into a filesystem path with toFsPath and then call the path versions.
 */
#include "support/file_bytes.h"

#include "core/fs_path.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + fromFsPath(file));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so a failed open and a short write both end in the same error.
    if (!out)
        throw std::runtime_error("cannot write " + fromFsPath(file));
}

std::string readBytes(const std::string& utf8Path) {
    return readBytes(toFsPath(utf8Path));
}

void writeBytes(const std::string& utf8Path, const std::string& bytes) {
    writeBytes(toFsPath(utf8Path), bytes);
}
