#pragma once

#include <filesystem>
#include <set>
#include <string>

// Everything under a folder, as paths relative to it with '/' between their parts; folders end
// with '/'.
std::set<std::string> treeOf(const std::filesystem::path& folder);
