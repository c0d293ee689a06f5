#pragma once

#include <filesystem>
#include <string>

// UTF-8 text <-> std::filesystem::path. On Windows a path built from a plain std::string is read in
// the ANSI code page, which garbles non-ASCII names; every conversion goes through here instead.
std::filesystem::path toFsPath(const std::string& utf8);
std::string fromFsPath(const std::filesystem::path& path);
