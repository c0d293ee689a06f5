#include "core/error.h"
#include "core/script_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ScriptEncoding, PureAsciiStaysTheExactBytes) {
    const std::string script =
        "      Set sh = CreateObject(\"WScript.Shell\")\n      x = \"C:\\a\"\n      ";
    EXPECT_EQ(scriptFileBytes(script), script);
    EXPECT_EQ(scriptFileBytes(""), "");
}

TEST(ScriptEncoding, OtherTextBecomesUtf16LittleEndianBehindTheMark) {
    struct Case {
        std::string utf8;
        std::string bytes; // after the mark FF FE
    };
    const std::vector<Case> cases = {
        {"a\xc3\xa9", std::string("a\0\xe9\0", 4)},               // two-byte form
        {"\xd8\xa3\n", std::string("\x23\x06\n\0", 4)},           // Arabic alef, line feed
        {"\xe2\x80\xa2", std::string("\x22\x20", 2)},             // three-byte form
        {"\xef\xbf\xbf", std::string("\xff\xff", 2)},             // highest BMP value
        {"\xf0\x9f\x9a\x80", std::string("\x3d\xd8\x80\xde", 4)}, // U+1F680: surrogate pair
        {"\xf4\x8f\xbf\xbf", std::string("\xff\xdb\xff\xdf", 4)}, // U+10FFFF
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(scriptFileBytes(c.utf8), "\xff\xfe" + c.bytes);
    }
}

TEST(ScriptEncoding, TextThatIsNotUtf8IsAnError) {
    const std::vector<std::string> invalid = {
        "a\x80",            // continuation byte without a lead
        "\xc3",             // cut short at the end
        "\xe2\x82x",        // cut short before another character
        "\xc0\xaf",         // overlong form of '/'
        "\xe0\x80\xaf",     // overlong three-byte form
        "\xed\xa0\x80",     // a surrogate written as UTF-8
        "\xf4\x90\x80\x80", // above U+10FFFF
        "\xff",             // never a UTF-8 byte
    };
    for (const auto& text : invalid) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_THROW(scriptFileBytes("path " + text), Error);
    }
}

} // namespace
