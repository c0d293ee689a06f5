#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace text {

// True for the characters that trimming removes: U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680,
// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000, U+FEFF.
bool isTrimmed(char32_t c);

// Whether the bytes are strict UTF-8: no overlong forms, surrogates, values beyond U+10FFFF or
// sequences cut short.
bool isValidUtf8(std::string_view bytes);

// Removes those characters from both ends of UTF-8 text; characters inside stay.
std::string trim(std::string_view utf8);

// Reads a whole file as strict UTF-8; a leading EF BB BF is skipped. Throws Error naming the file
// when it cannot be read, holds bytes that are not valid UTF-8, or is longer than sizeLimit bytes;
// a file over the limit is refused from its size, without reading it, and never more than
// sizeLimit + 1 bytes of it are read (for a file that grows meanwhile, or reports no size).
std::string readTextFile(const std::string& path,
                         std::uintmax_t sizeLimit = std::numeric_limits<std::uintmax_t>::max());

// Creates or empties the file, then writes the text as UTF-8 without a byte-order mark.
// Throws Error naming the file on failure.
void writeTextFile(const std::string& path, std::string_view utf8);

} // namespace text
