#pragma once

#include <functional>
#include <string>

// The message of the program's Error that `call` throws; fails the test (and answers an empty
// text) when it throws none.
std::string errorOf(const std::function<void()>& call);
