#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Files chosen by the user (an icon) may be anything a path can name: a FIFO, whose reading waits
// for a writer that never comes, or a device such as /dev/zero, whose reading never ends. These
// look before reading and read only what a regular file holds.
namespace platform {

enum class FileKind { Missing, Regular, Folder, Fifo, Device, Socket, Other };

// What stands at `path`, a link counting as what it points to (a link to /dev/zero is a device,
// one that points nowhere is missing). Looks without opening for reading, so it never waits.
FileKind fileKind(const std::string& path);

// The bytes of the regular file at `path` when it is one of at most `sizeLimit` bytes; nothing for
// anything else, for a larger file and for one that cannot be read. The file is opened without
// waiting and checked once open, so a FIFO put in its place after a look holds nobody either.
std::optional<std::string> readRegularFile(const std::string& path, std::uintmax_t sizeLimit);

} // namespace platform
