#pragma once

#include <string>

namespace platform {

// The running executable's build identity, lower-case hex: the same for every byte copy of one
// build, different for different builds. Linux: the GNU build-id note of the main program, read
// from the running image's program headers (no file read), its first 32 hex digits; when there is
// no such note (or one shorter than 16 bytes), the first 32 hex digits of the SHA-256 of the
// executable file. Windows: the image's CodeView debug record, its PDB GUID and age as 40 hex
// digits, when there is one, else the first 32 hex digits of the SHA-256 of the executable file.
// Throws Error when it cannot be formed.
std::string buildIdentity();

// The same for an executable file on disk, read from the file by the same rules, so that it agrees
// with buildIdentity() for the running executable's own file. Only a regular file is read (a FIFO
// or a device put in its place is refused, never waited on); throws Error naming the file when it
// cannot be read.
std::string buildIdentityOf(const std::string& executableFile);

} // namespace platform
