#pragma once

#include <filesystem>
#include <string>

// Whole files as bytes, exactly as they are on disk. Both throw std::runtime_error naming the file
// when it cannot be read or written, so a missing file fails the test that expected it.
std::string readBytes(const std::filesystem::path& file);
// Creates the folders above the file first.
void writeBytes(const std::filesystem::path& file, const std::string& bytes);

// The same for a UTF-8 path held as text (std::filesystem would read it in the ANSI code page on
// Windows).
std::string readBytes(const std::string& utf8Path);
void writeBytes(const std::string& utf8Path, const std::string& bytes);
