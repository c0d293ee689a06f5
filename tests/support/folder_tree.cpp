#include "support/folder_tree.h"

namespace fs = std::filesystem;

// Generic relative paths give the same strings on every platform. A missing folder makes the
// iterator throw. A symlink to a folder is marked with '/', but the iterator does not descend into
// it by default.
std::set<std::string> treeOf(const fs::path& folder) {
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string relative = fs::relative(entry.path(), folder).generic_string();
        entries.insert(entry.is_directory() ? relative + "/" : relative);
    }
    return entries;
}
