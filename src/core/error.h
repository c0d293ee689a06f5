#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

// The one exception type of the core: its message is a complete sentence a user can read, naming
// the file, folder or program concerned.
class Error final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file's, folder's or program's name as messages give it: in double quotes.
std::string quoted(const std::string& name);

// The system's words for `error`, or "error <number>" when it has none.
std::string reasonOf(const std::error_code& error);
