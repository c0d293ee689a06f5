/*
 * UTF-8 handling built on one strict decoder, decodeAt, which reports either a code point and its
 * byte length or a phrase naming the problem. isValidUtf8 walks the text with it, and trim uses it
 * from both ends. readTextFile first bounds the file's size, then uses the decoder to check the
 * whole file and puts the phrase into its error message. File errors carry the errno text when the
 * stream left one.
 */
#include "core/text.h"

#include "core/error.h"
#include "core/fs_path.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

namespace text {

namespace {

// One decoded code point and the number of bytes it took, or what is wrong with the bytes.
struct Decoded {
    char32_t codePoint = 0;
    std::size_t length = 0;
    // Null on success; on a problem length is 0, so callers must test problem before advancing by
    // length.
    const char* problem = nullptr;
};

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Strict UTF-8 decoding of the sequence that starts at s[i]: overlong forms, surrogates and
// values beyond U+10FFFF are refused, as are sequences cut short.
Decoded decodeAt(std::string_view s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80)
        return {lead, 1, nullptr};
    std::size_t length;
    char32_t cp;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else if (isContinuation(lead)) {
        // The phrases are worded to follow "starts" in readTextFile's message.
        return {0, 0, "a continuation byte without a lead byte"};
    } else {
        return {0, 0, "a byte that never occurs in UTF-8"};
    }
    for (std::size_t k = 1; k < length; ++k) {
        // The size test comes first, so a sequence cut off by the end of the text is reported, not
        // read past.
        if (i + k >= s.size() || !isContinuation(static_cast<unsigned char>(s[i + k])))
            return {0, 0, "a truncated multi-byte sequence"};
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    if (cp < minimum)
        return {0, 0, "an overlong encoding"};
    if (cp >= 0xD800 && cp <= 0xDFFF)
        return {0, 0, "an encoded surrogate"};
    if (cp > 0x10FFFF)
        return {0, 0, "a code point beyond U+10FFFF"};
    return {cp, length, nullptr};
}

std::string systemReason(int error) {
    // Zero means the failure set no errno; callers clear errno first so a stale value is not
    // reported.
    if (error == 0)
        return "unknown reason";
    return std::generic_category().message(error);
}

} // namespace

bool isTrimmed(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool isValidUtf8(std::string_view bytes) {
    // Empty text is valid.
    for (std::size_t i = 0; i < bytes.size();) {
        const Decoded d = decodeAt(bytes, i);
        if (d.problem)
            return false;
        i += d.length;
    }
    return true;
}

std::string trim(std::string_view utf8) {
    std::size_t begin = 0;
    while (begin < utf8.size()) {
        const Decoded d = decodeAt(utf8, begin);
        // An invalid byte stops trimming; it and everything after it stay.
        if (d.problem || !isTrimmed(d.codePoint))
            break;
        begin += d.length;
    }
    std::size_t end = utf8.size();
    while (end > begin) {
        std::size_t start = end - 1;
        // Steps back over continuation bytes to the start of the last sequence, but never past
        // begin.
        while (start > begin && isContinuation(static_cast<unsigned char>(utf8[start])))
            --start;
        const Decoded d = decodeAt(utf8, start);
        // The sequence must end exactly at end, so a stray continuation byte stops trimming.
        // Example: 61 C2 A0 is "a" then U+00A0. start moves back from A0 to C2, which decodes to
        // U+00A0 of length 2 ending at end, so end drops to the "a".
        if (d.problem || start + d.length != end || !isTrimmed(d.codePoint))
            break;
        end = start;
    }
    return std::string(utf8.substr(begin, end - begin));
}

std::string readTextFile(const std::string& path, std::uintmax_t sizeLimit) {
    const std::filesystem::path fsPath = toFsPath(path);
    std::error_code ec;
    // A failure other than a missing path gives neither type and falls through to the open below,
    // which reports it.
    const auto status = std::filesystem::status(fsPath, ec);
    if (status.type() == std::filesystem::file_type::not_found)
        throw Error("The file " + quoted(path) + " does not exist.");
    if (status.type() == std::filesystem::file_type::directory)
        throw Error("Cannot read " + quoted(path) + ": it is a folder, not a file.");
    const auto tooLarge = [&](const std::string& size) {
        return Error("The file " + quoted(path) + " is too large: " + size + ", more than the " +
                     std::to_string(sizeLimit) + " bytes it may hold.");
    };
    const std::uintmax_t size = std::filesystem::file_size(fsPath, ec);
    // A size that cannot be had skips this check; the bounded read below still enforces the limit.
    if (!ec && size > sizeLimit)
        throw tooLarge(std::to_string(size) + " bytes");

    // Cleared so that an errno left by an earlier call is not reported as this open's reason.
    errno = 0;
    std::ifstream in(fsPath, std::ios::binary);
    if (!in)
        throw Error("Cannot open the file " + quoted(path) +
                    " for reading: " + systemReason(errno) + ".");
    std::string bytes;
    if (sizeLimit == std::numeric_limits<std::uintmax_t>::max()) {
        // No limit, so the whole file is read in one pass.
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        // One byte past the limit tells a file at the limit from a longer one.
        std::array<char, 64 * 1024> chunk;
        // Example: a limit of 10 and a 20-byte file of unknown size. wanted is 11, 11 bytes
        // arrive, and 11 exceeds 10, so the loop ends. Reaching end of file fails the stream and
        // ends the loop too.
        while (in && bytes.size() <= sizeLimit) {
            const std::uintmax_t wanted =
                std::min<std::uintmax_t>(chunk.size(), sizeLimit + 1 - bytes.size());
            in.read(chunk.data(), static_cast<std::streamsize>(wanted));
            bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        }
    }
    // End of file sets eofbit and failbit, not badbit, so only a real read error is caught here.
    if (in.bad())
        throw Error("Cannot read the file " + quoted(path) + ": " + systemReason(errno) + ".");
    if (bytes.size() > sizeLimit)
        throw tooLarge("more than " + std::to_string(sizeLimit) + " bytes");

    std::size_t start = 0;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        start = 3;
    // Byte positions in the message count from the file's start, mark included.
    for (std::size_t i = start; i < bytes.size();) {
        const Decoded d = decodeAt(bytes, i);
        if (d.problem)
            throw Error("The file " + quoted(path) + " is not valid UTF-8 (byte " +
                        std::to_string(i) + " starts " + d.problem + ").");
        i += d.length;
    }
    // The returned text leaves out the mark.
    return bytes.substr(start);
}

void writeTextFile(const std::string& path, std::string_view utf8) {
    errno = 0;
    std::ofstream out(toFsPath(path), std::ios::binary | std::ios::trunc);
    if (!out)
        throw Error("Cannot create the file " + quoted(path) + ": " + systemReason(errno) + ".");
    out.write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
    // Closing before the check makes a failed flush of buffered bytes show as a write error.
    out.close();
    if (!out)
        throw Error("Cannot write the file " + quoted(path) + ": " + systemReason(errno) + ".");
}

} // namespace text
