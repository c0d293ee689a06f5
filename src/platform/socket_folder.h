#pragma once

#include "platform/environment.h"

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// The folder for the local sockets through which later starts reach a running copy: one that
// belongs to this user alone, so that no other user can take a socket's name before the copy
// does, nor answer in its place. `longestPath` is the most bytes the folder's path may have (a
// socket's whole path must fit the system's limit of about a hundred bytes).
//
// Linux: XDG_RUNTIME_DIR when it is set to a full path that is a folder (not a link) of this user,
// closed to everyone else and short enough; else the folder "tessarine-<user id>" in TMPDIR (when
// it is a full path, short enough and safe: owned by this user or the system, and others may not
// remove what is in it) or in /tmp, created when missing, closed to others (mode 0700). Throws
// Error naming the cause when that folder is a link, is no folder, or belongs to another user.
// Windows: nothing: local sockets there are named pipes in the system's own namespace, not files
// in a folder.
std::optional<std::string> socketFolder(std::size_t longestPath,
                                        const EnvironmentLookup& env = environmentVariable);

// The most bytes a local socket's whole path has: below every system's limit (Linux 108, others
// 104).
inline constexpr std::size_t longestSocketPath = 100;

// Where the local socket `name` (one file name) lives for this user. Linux: "<folder>/<name>" in
// the folder for this user's sockets, the folder chosen for the room the name leaves within
// longestSocketPath; throws Error naming the cause as socketFolder does, or when the name leaves
// no room at all. Windows: the name itself, a pipe's name in the system's namespace.
std::string socketPath(const std::string& name, const EnvironmentLookup& env = environmentVariable);

} // namespace platform
