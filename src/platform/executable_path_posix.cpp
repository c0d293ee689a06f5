#include "platform/executable_path.h"

#include "core/error.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string executablePath() {
    // The kernel's link to the running image; canonical() follows it and any links in its target.
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec)
        throw Error("The system cannot tell the path of the running program (/proc/self/exe): " +
                    ec.message() + ".");
    return path.native();
}

} // namespace platform
