/*
 * Reads the script file's bytes whole and chooses a decoder by the first two bytes: FF FE sends
 * them to decodeUtf16Le, and anything else goes to text::readTextFile. decodeUtf16Le starts past
 * the mark at offset 2 and pairs each high surrogate with the low one after it. It turns every
 * code point into UTF-8 through appendUtf8, throwing on an odd byte count or an unpaired
 * surrogate.
 */
#include "script_source.h"

#include "core/error.h"
#include "core/fs_path.h"
#include "core/text.h"

#include <fstream>
#include <iterator>

namespace {

// Emits 1 to 4 bytes by range; e.g. U+00E9 is below 0x800, giving 0xC0|(0xE9>>6) = 0xC3, then
// 0x80|(0xE9&0x3F) = 0xA9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string decodeUtf16Le(const std::string& bytes, const std::string& path) {
    const auto invalid = [&path] {
        return Error("The script " + path + " is not valid UTF-16 text.");
    };
    if (bytes.size() % 2 != 0)
        throw invalid();
    std::string out;
    out.reserve(bytes.size());
    const auto unitAt = [&bytes](std::size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    };
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        const char16_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high surrogate in the last unit has no low unit to pair with.
            if (i + 2 >= bytes.size())
                throw invalid();
            const char16_t low = unitAt(i + 2);
            if (low < 0xDC00 || low > 0xDFFF)
                throw invalid();
            // E.g. D83D DE00: (0x3D<<10) = 0xF400, plus 0x200, plus 0x10000 gives U+1F600.
            appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
            // Together with the loop's own step of 2, this moves past both units of the pair.
            i += 2;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            throw invalid();
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

} // namespace

std::string readScriptSource(const std::string& path) {
    std::ifstream in(toFsPath(path), std::ios::binary);
    if (!in)
        throw Error("Cannot open the script " + path + ".");
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        throw Error("Cannot read the script " + path + ".");
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE)
        return decodeUtf16Le(bytes, path);
    // Reopens the file by path; the bytes read above are not reused.
    return text::readTextFile(path);
}
