/*
 * Tests the text helpers: trimming a fixed set of blank code points, strict UTF-8 checking, and
 * reading and writing whole files. readTextFile drops one leading byte-order mark. It rejects
 * bytes that are not UTF-8 and gives the byte offset and a reason. It refuses a file over a byte
 * limit, judged either from the reported size or while reading, and every error names the path.
 * writeTextFile writes the bytes exactly and truncates what was there. The files live in temporary
 * folders and are written and read raw through the support helpers.
 */
#include "core/text.h"

#include "core/fs_path.h"
#include "support/error_of.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// Encodes a code point as UTF-8 by range: one byte below 0x80, two below 0x800, three below
// 0x10000, four otherwise. For example, U+00A0 gives C2 A0. It does no checking, so callers pass
// only valid scalar values.
std::string utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// The code points that trim is expected to remove from both ends and isTrimmed is expected to
// accept; they are encoded with utf8 above.
const std::vector<char32_t> trimmedCharacters = {
    0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
    0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
    0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF,
};

TEST(Trim, RemovesEachTrimmedCharacterAtBothEndsAndKeepsItInside) {
    for (char32_t c : trimmedCharacters) {
        const std::string blank = utf8(c);
        // Two blanks at the front check that trimming repeats. The blanks between a and b check
        // that only the ends are touched.
        EXPECT_EQ(text::trim(blank + blank + "a" + blank + "b" + blank), "a" + blank + "b")
            << "U+" << std::hex << static_cast<unsigned>(c);
        EXPECT_EQ(text::trim(blank), "") << "U+" << std::hex << static_cast<unsigned>(c);
    }
    std::string all;
    for (char32_t c : trimmedCharacters)
        all += utf8(c);
    // All the set's characters joined together mix one-, two- and three-byte forms in a single run
    // that must go entirely.
    EXPECT_EQ(text::trim(all + "x y" + all), "x y");
}

TEST(Trim, KeepsNeighboursOfTheTrimmedSet) {
    // Characters next to the set's ranges, and the zero-width ones that look blank but are not in
    // it.
    const std::vector<char32_t> kept = {0x08,   0x0E,   0x1F,   0x21,   0x84,   0x86,
                                        0x9F,   0xA1,   0x167F, 0x1681, 0x1FFF, 0x200B,
                                        0x200D, 0x2027, 0x202A, 0x2030, 0x205E, 0x2060,
                                        0x2FFF, 0x3001, 0xFEFE, 0xFFFE, 0x1F680};
    // Each neighbour is placed around an x. trim must return the string unchanged, and isTrimmed
    // must refuse the code point, so the string check and the code-point check agree.
    for (char32_t c : kept) {
        const std::string s = utf8(c) + "x" + utf8(c);
        EXPECT_EQ(text::trim(s), s) << "U+" << std::hex << static_cast<unsigned>(c);
        EXPECT_FALSE(text::isTrimmed(c)) << "U+" << std::hex << static_cast<unsigned>(c);
    }
}

TEST(Trim, EmptyAndMultiByteContent) {
    EXPECT_EQ(text::trim(""), "");
    const std::string arabic = "\xD9\x85\xD8\xAA\xD8\xAC\xD8\xB1"; // a word in Arabic script
    // The leading U+3000 and space and the trailing U+00A0 and newline all go, and the multi-byte
    // word stays whole.
    EXPECT_EQ(text::trim("\xE3\x80\x80 " + arabic + "\xC2\xA0\n"), arabic);
    // Bytes that are not UTF-8 stop the trimming instead of being taken apart.
    EXPECT_EQ(text::trim(" \xFF "), "\xFF");
    // A lone continuation byte at the start is kept, while the trailing space at the other end is
    // still trimmed.
    EXPECT_EQ(text::trim("\x80 "), "\x80");
}

TEST(ReadTextFile, ReturnsContentWithoutLeadingByteOrderMark) {
    TempFolder folder;
    const std::string path = folder.file("config.txt");
    const std::string valid = "https://x \xD8\xB3 \xF0\x9F\x9A\x80 \xF4\x8F\xBF\xBF \xED\x9F\xBF "
                              "\xEE\x80\x80 \xEF\xBF\xBF";
    // Each pair is the file's bytes and the expected result. The valid text includes U+D7FF and
    // U+E000, which lie just outside the surrogate range, as well as U+FFFF and U+10FFFF.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"\xEF\xBB\xBF", ""},
        {"\xEF\xBB\xBFhttps://x", "https://x"},
        // Only the first mark is the file's; a second one is content (and trimming removes it).
        {"\xEF\xBB\xBF\xEF\xBB\xBFhttps://x", "\xEF\xBB\xBFhttps://x"},
        {"a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
        {"line1\r\nline2\n", "line1\r\nline2\n"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {valid, valid},
    };
    // The same path is rewritten for every case, so a shorter case comes out right only if
    // writeBytes truncates the file.
    for (const auto& [bytes, expected] : cases) {
        writeBytes(path, bytes);
        EXPECT_EQ(text::readTextFile(path), expected);
    }
}

TEST(ReadTextFile, RejectsBytesThatAreNotStrictUtf8) {
    TempFolder folder;
    const std::string path = folder.file("bad.txt");
    struct Case {
        std::string bytes;
        std::string where; // the byte offset in the file
        std::string what;
    };
    // Offsets count from the start of the file, the mark included: after a three-byte mark, FF is
    // at byte 3. A cut-short sequence is reported at its lead byte, so E2 82 x fails at byte 0.
    const std::vector<Case> cases = {
        {"\xC0\x80", "byte 0", "overlong"},
        {"\xC1\xBF", "byte 0", "overlong"},
        {"ab\xE0\x80\x80", "byte 2", "overlong"},
        {"\xE0\x9F\xBF", "byte 0", "overlong"},
        {"\xF0\x8F\xBF\xBF", "byte 0", "overlong"},
        {"x\xED\xA0\x80", "byte 1", "surrogate"},
        {"\xED\xBF\xBF", "byte 0", "surrogate"},
        {"\xF4\x90\x80\x80", "byte 0", "U+10FFFF"},
        {"\xF7\xBF\xBF\xBF", "byte 0", "U+10FFFF"},
        {"\xF8\x88\x80\x80\x80", "byte 0", "never occurs"},
        {"ok \xFF", "byte 3", "never occurs"},
        {"\x80", "byte 0", "continuation"},
        {"abc\xE2\x82", "byte 3", "truncated"},
        {"\xE2\x82x", "byte 0", "truncated"},
        {"\xC3", "byte 0", "truncated"},
        {"\xF0\x9F\x9A", "byte 0", "truncated"},
        {"\xEF\xBB\xBF\xFF", "byte 3", "never occurs"},
    };
    for (const auto& c : cases) {
        writeBytes(path, c.bytes);
        // The message must hold the path, then "is not valid UTF-8 (byte N ", then the reason
        // word.
        EXPECT_THAT(errorOf([&] { text::readTextFile(path); }),
                    AllOf(HasSubstr(path), HasSubstr("is not valid UTF-8 (" + c.where + " "),
                          HasSubstr(c.what)))
            << c.where << " " << c.what;
    }
}

// An embedded NUL and each sequence length up to four bytes pass. The refused cases follow the
// same strict rules that readTextFile applies.
TEST(IsValidUtf8, AcceptsEveryLengthAndRefusesWhatStrictDecodingRefuses) {
    for (const std::string& good :
         std::vector<std::string>{"", "plain", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x9A\x80",
                                  "\xF4\x8F\xBF\xBF", std::string("a\0b", 3)})
        EXPECT_TRUE(text::isValidUtf8(good)) << good;
    for (const std::string& bad :
         std::vector<std::string>{"\xC0\x80", "x\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF", "\x80",
                                  "abc\xE2\x82", "\xE2\x82x"})
        EXPECT_FALSE(text::isValidUtf8(bad)) << bad;
}

// A missing file and a folder both fail, and the error text names the path. The folder case also
// says folder.
TEST(ReadTextFile, MissingFileAndFolderNameThePath) {
    TempFolder folder;
    const std::string missing = folder.file("app_config.txt");
    EXPECT_THAT(errorOf([&] { text::readTextFile(missing); }),
                AllOf(HasSubstr(missing), HasSubstr("does not exist")));
    const std::string folderPath = fromFsPath(folder.path());
    EXPECT_THAT(errorOf([&] { text::readTextFile(folderPath); }),
                AllOf(HasSubstr(folderPath), HasSubstr("folder")));
}

// The file is 12 bytes: a 3-byte mark plus 9 characters. A limit of 12 passes, and a limit of 11
// fails with both sizes in the message.
TEST(ReadTextFile, RefusesAFileLongerThanItsLimit) {
    TempFolder folder;
    const std::string path = folder.file("app_config.txt");
    // The limit counts the file's bytes, the byte-order mark included.
    writeBytes(path, "\xEF\xBB\xBFhttps://x");
    EXPECT_EQ(text::readTextFile(path, 12), "https://x");
    EXPECT_THAT(errorOf([&] { text::readTextFile(path, 11); }),
                AllOf(HasSubstr(path), HasSubstr("too large: 12 bytes"), HasSubstr("11 bytes")));

    // A large file is refused from its size: this one is a hole of 64 MiB that reading would have
    // to fill in memory.
    std::filesystem::resize_file(toFsPath(path), 64u << 20);
    // resize_file extends the file to 64u << 20 = 67108864 bytes. The refusal quotes that size,
    // which comes from the file's reported size.
    EXPECT_THAT(errorOf([&] { text::readTextFile(path, 1u << 20); }),
                HasSubstr("too large: 67108864 bytes"));
}

#ifndef _WIN32
// A limit of 16 must fail with "more than 16 bytes" because the bytes are counted while reading.
// With no limit given, the whole status text comes back.
TEST(ReadTextFile, StopsReadingAtTheLimitWhenTheSizeSaysNothing) {
    // The system's status files report a size of 0 and hold more than that.
    EXPECT_THAT(errorOf([] { text::readTextFile("/proc/self/status", 16); }),
                HasSubstr("more than 16 bytes"));
    EXPECT_THAT(text::readTextFile("/proc/self/status"), HasSubstr("VmHWM"));
}
#endif

// The first write is longer than the second, so the later content matches only if writing
// truncates. The file is read back both raw and through readTextFile.
TEST(WriteTextFile, WritesExactBytesWithoutByteOrderMarkAndTruncates) {
    TempFolder folder;
    // An Arabic file name: the path must reach the system as UTF-8 text, not re-encoded.
    const std::string path = folder.file("\xD9\x85\xD9\x84\xD9\x81.txt");
    text::writeTextFile(path, "a much longer text that is replaced next\n");
    const std::string content = "https://\xD8\xB3.example\r\n\xF0\x9F\x9A\x80";
    text::writeTextFile(path, content);
    EXPECT_EQ(readBytes(path), content);
    EXPECT_EQ(text::readTextFile(path), content);
    // Writing an empty text leaves the file in place with zero bytes.
    text::writeTextFile(path, "");
    EXPECT_TRUE(std::filesystem::exists(toFsPath(path)));
    EXPECT_EQ(readBytes(path), "");
}

// The parent folder does not exist, so the write fails, and the error names the full path.
TEST(WriteTextFile, FailureNamesTheFile) {
    TempFolder folder;
    const std::string path = folder.file("no-such-folder/app_config.txt");
    EXPECT_THAT(errorOf([&] { text::writeTextFile(path, "x"); }), HasSubstr(path));
}

} // namespace
