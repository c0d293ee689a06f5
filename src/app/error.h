#pragma once

#include <stdexcept>

// The one exception type of the core: its message is a complete sentence a user can read, naming
// the file, folder or program concerned.
class Error final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
