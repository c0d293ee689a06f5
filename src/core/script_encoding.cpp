/*
 * Turns a UTF-8 script into the bytes the Script Host is given. ASCII text passes through
 * unchanged. Any other text is decoded one code point at a time by decodeAt, which throws through
 * invalidText on bad bytes. Each code point is then re-encoded as 16-bit units that appendUnit
 * writes low byte first.
 */
#include "core/script_encoding.h"

#include "core/error.h"

#include <algorithm>
#include <cstdint>

namespace {

bool isAscii(const std::string& text) {
    // An empty script counts as ASCII and stays empty, with no byte-order mark.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

[[noreturn]] void invalidText() {
    throw Error("The shortcut script is not valid UTF-8 text, so it cannot be written for the "
                "Windows Script Host.");
}

// Decodes one code point starting at `pos` and moves `pos` past it. Rejects overlong forms,
// surrogates and values above U+10FFFF, as strict UTF-8 does.
char32_t decodeAt(const std::string& text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        invalidText();
    }
    // Checked before any continuation byte is read, so a sequence cut short at the end is refused
    // without reading past the text.
    if (pos + length > text.size()) {
        invalidText();
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            invalidText();
        }
        value = (value << 6) | (next & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        invalidText();
    }
    pos += length;
    return value;
}

void appendUnit(std::string& out, std::uint16_t unit) {
    // Low byte first: 0xFEFF comes out as FF FE.
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
}

} // namespace

std::string scriptFileBytes(const std::string& utf8Script) {
    if (isAscii(utf8Script)) {
        return utf8Script;
    }
    std::string out;
    // Each input byte yields at most two output bytes (a four-byte sequence becomes two units),
    // plus two for the mark.
    out.reserve(2 + 2 * utf8Script.size());
    appendUnit(out, 0xFEFF);
    std::size_t pos = 0;
    while (pos < utf8Script.size()) {
        const char32_t c = decodeAt(utf8Script, pos);
        if (c >= 0x10000) {
            // Example: U+1F600 gives v = 0xF600; v >> 10 = 0x3D makes 0xD83D, and v & 0x3FF =
            // 0x200 makes 0xDE00.
            const char32_t v = c - 0x10000;
            appendUnit(out, static_cast<std::uint16_t>(0xD800 + (v >> 10)));
            appendUnit(out, static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            appendUnit(out, static_cast<std::uint16_t>(c));
        }
    }
    return out;
}
