// The hand-over message between a later start and the engine host, the host's checks of it, and
// its answer: what both ends rely on, byte for byte.
#include "core/engine_handover.h"

#include "support/error_of.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// A request shaped like the host's own on each platform: build, exe, data, cache, display and then
// an empty startup, in the member order that the aggregate initialisers below rely on.
handover::Request sample() {
#ifdef _WIN32
    return {"0123456789abcdef0123456789abcdef",
            R"(C:\Users\u\AppData\Local\VeltoApps\Shop\Shop.exe)",
            R"(C:\Users\u\AppData\Local)",
            R"(C:\Users\u\AppData\Local\Temp)",
            "windows",
            ""};
#else
    return {"0123456789abcdef0123456789abcdef",
            "/home/u/.local/share/VeltoApps/Shop/Shop.exe",
            "/home/u/.local/share",
            "/home/u/.cache",
            "xcb :0",
            ""};
#endif
}

// Each line gets its newline, and one more newline ends the message; {"a", "b"} gives "a\nb\n\n".
std::string message(const std::vector<std::string>& lines) {
    std::string m;
    for (const std::string& line : lines)
        m += line + "\n";
    return m + "\n";
}

TEST(HandoverRequest, IsWrittenAsKeyValueLinesEndedByAnEmptyLine) {
    // Values hold spaces and non-ASCII UTF-8 bytes, to show that they are carried unchanged up to
    // the end of their line.
    const handover::Request request{"ab12", "/a b/Sh\xC3\xB6p.exe", "/d",
                                    "/c",   "wayland wayland-0",    "tok en"};
    // The format line comes first, then the keys in a fixed order, each key followed by one space
    // and its value as given.
    EXPECT_EQ(handover::write(request), "tessarine-engine 1\n"
                                        "build ab12\n"
                                        "exe /a b/Sh\xC3\xB6p.exe\n"
                                        "data /d\n"
                                        "cache /c\n"
                                        "display wayland wayland-0\n"
                                        "startup tok en\n"
                                        "\n");
    // An empty startup leaves out the whole "startup" line rather than writing the key with
    // nothing after it.
    handover::Request withoutStartup = request;
    withoutStartup.startup.clear();
    EXPECT_THAT(handover::write(withoutStartup), Not(HasSubstr("startup")));
}

TEST(HandoverRequest, ReadsBackWhatWasWritten) {
    // Each variant must come back equal: a startup id, an empty display value, and an exe with two
    // inner spaces and a trailing one, which shows that reading does not trim.
    handover::Request withStartup = sample();
    withStartup.startup = "launcher-1234_TIME5678";
    handover::Request emptyValues = sample();
    emptyValues.display = "";
    handover::Request spaces = sample();
    spaces.exe = spaces.exe + "  x ";
    for (const handover::Request& request : {sample(), withStartup, emptyValues, spaces}) {
        const std::string written = handover::write(request);
        // Whatever write produces fits within the limit and ends with its empty line, so
        // progressOf calls it Complete.
        EXPECT_EQ(handover::progressOf(written), handover::Progress::Complete);
        const handover::Read read = handover::read(written);
        ASSERT_TRUE(read.request) << written << read.refusal;
        EXPECT_EQ(*read.request, request);
        EXPECT_EQ(read.refusal, "");
    }
}

TEST(HandoverRequest, KeysMayComeInAnyOrderAfterTheFormatLine) {
    // Only the format line has a fixed place; the other keys may come in any order.
    const handover::Read read = handover::read(message(
        {"tessarine-engine 1", "startup s", "display d", "cache c", "data a", "exe e", "build b"}));
    ASSERT_TRUE(read.request);
    // The letters show which line fills which member: build b, exe e, data a, cache c, display d,
    // startup s.
    EXPECT_EQ(*read.request, (handover::Request{"b", "e", "a", "c", "d", "s"}));
}

TEST(HandoverRequest, WritingRefusesWhatCannotBeCarried) {
    // Copies the sample with only the exe replaced, so that any refusal can only name that field.
    const auto withExe = [](std::string exe) {
        handover::Request r = sample();
        r.exe = std::move(exe);
        return r;
    };
    // A line break that would smuggle in a second key, a carriage return, a NUL byte (the length 4
    // keeps the literal from stopping at it) and a byte that UTF-8 does not allow; each makes
    // write throw, naming the field.
    for (const std::string& bad :
         std::vector<std::string>{std::string("/a\nbuild x"), std::string("/a\r"),
                                  std::string("/a\0b", 4), std::string("/a\xFF")}) {
        EXPECT_THAT(errorOf([&] { handover::write(withExe(bad)); }), HasSubstr("exe")) << bad;
    }
    handover::Request badStartup = sample();
    badStartup.startup = "a\nb";
    EXPECT_THAT(errorOf([&] { handover::write(badStartup); }), HasSubstr("startup"));

    // Just at the limit is a message; one byte more is not.
    const std::size_t others = handover::write(withExe("")).size();
    // others is the message size with an empty exe, so an exe of longestMessage − others bytes
    // fills the message exactly; with a limit of 100 and others of 60, that is "/" and 39 x's, 40
    // bytes.
    const handover::Request longest =
        withExe("/" + std::string(handover::longestMessage - others - 1, 'x'));
    EXPECT_EQ(handover::write(longest).size(), handover::longestMessage);
    EXPECT_EQ(handover::read(handover::write(longest)).request, longest);
    // One more byte in the exe makes write throw with the limit written in its message.
    EXPECT_THAT(errorOf([&] { handover::write(withExe(longest.exe + "x")); }),
                HasSubstr(std::to_string(handover::longestMessage)));
}

TEST(HandoverProgress, CompleteAtTheFirstEmptyLineWithinTheLimit) {
    using handover::Progress;
    // The limit counts the whole message, the ending empty line included.
    const std::size_t limit = handover::longestMessage;
    const std::string head = "tessarine-engine 1\n";
    struct Case {
        std::string received;
        Progress expected;
    };
    // A lone "\n" is Complete, since progress only looks for the end; reading it is then refused.
    // limit−2 x's plus "\n\n" is exactly limit bytes and Complete, while limit bytes with no empty
    // line among them, as in the limit−1 x's plus "\n" case, are TooLong. Carriage returns do not
    // end lines.
    const std::vector<Case> cases = {
        {"", Progress::Incomplete},
        {"tessarine-eng", Progress::Incomplete},
        {head, Progress::Incomplete},
        {head + "build ab\n", Progress::Incomplete},
        {head + "build ab\n\n", Progress::Complete},
        {head + "build ab\n\nmore after it", Progress::Complete},
        {"\n", Progress::Complete},
        {std::string(limit - 1, 'x'), Progress::Incomplete},
        {std::string(limit - 1, 'x') + "\n", Progress::TooLong},
        {std::string(limit, 'x'), Progress::TooLong},
        {std::string(limit - 2, 'x') + "\n\n", Progress::Complete},
        {std::string(limit - 1, 'x') + "\n\n", Progress::TooLong},
        {std::string(limit + 100, '\r'), Progress::TooLong},
    };
    // Only the first 40 bytes are printed, since some cases run past the limit.
    for (const Case& c : cases)
        EXPECT_EQ(handover::progressOf(c.received), c.expected)
            << c.received.size() << " bytes: " << c.received.substr(0, 40);
}

TEST(HandoverRequest, ReadingRefusesAnotherVersionAndEveryMalformedMessage) {
    const std::vector<std::string> keys = {"build b", "exe /e", "data /d", "cache /c",
                                           "display x :0"};
    // Builds a message from the given first line, all five required keys, and any extra lines
    // after them.
    const auto with = [&keys](std::string first, std::vector<std::string> more) {
        std::vector<std::string> lines{std::move(first)};
        lines.insert(lines.end(), keys.begin(), keys.end());
        lines.insert(lines.end(), more.begin(), more.end());
        return message(lines);
    };
    // The key is matched with its trailing space, so only a line for that exact key is dropped and
    // the format line stays.
    const auto without = [&keys](const std::string& key) {
        std::vector<std::string> lines{"tessarine-engine 1"};
        for (const std::string& line : keys)
            if (!line.starts_with(key + " "))
                lines.push_back(line);
        return message(lines);
    };
    const std::string good = with("tessarine-engine 1", {});
    ASSERT_TRUE(handover::read(good).request);

    struct Case {
        std::string message;
        std::string refusal;
    };
    // A first line other than the exact "tessarine-engine 1" gives "version" even when later lines
    // are also wrong, and so does a lone empty line. A carriage return, even on the format line,
    // gives "format", as do a missing, unknown, repeated, capitalised or valueless key, bad bytes
    // in a value, a message cut short, bytes after the ending, an extra empty line, empty input
    // and a message past the limit.
    const std::vector<Case> cases = {
        {with("tessarine-engine 2", {}), "version"},
        {with("tessarine-engine 1 ", {}), "version"},
        {with("tessarine-engine", {}), "version"},
        {with("TESSARINE-ENGINE 1", {}), "version"},
        {with("GET / HTTP/1.1", {}), "version"},
        {with("tessarine-engine 2", {"future value"}), "version"},
        {"\n", "version"},
        {without("build"), "format"},
        {without("exe"), "format"},
        {without("data"), "format"},
        {without("cache"), "format"},
        {without("display"), "format"},
        {with("tessarine-engine 1", {"colour red"}), "format"},
        {with("tessarine-engine 1", {"build c"}), "format"},
        {with("tessarine-engine 1", {"startup a", "startup b"}), "format"},
        {with("tessarine-engine 1", {"startup"}), "format"},
        {with("tessarine-engine 1", {"Build b"}), "format"},
        {with("tessarine-engine 1", {"startup a\rb"}), "format"},
        {with("tessarine-engine 1", {std::string("startup a\0b", 11)}), "format"},
        {with("tessarine-engine 1", {"startup \xC0\x80"}), "format"},
        {with("tessarine-engine 1", {"startup \xED\xA0\x80"}), "format"},
        {with("tessarine-engine 1\r", {}), "format"},
        {good.substr(0, good.size() - 1), "format"},
        {good + "x", "format"},
        {good + "\n", "format"},
        {"", "format"},
        {with("tessarine-engine 1", {"startup " + std::string(handover::longestMessage, 's')}),
         "format"},
    };
    // Every refusal comes with no request and exactly one lowercase word as its reason.
    for (const Case& c : cases) {
        const handover::Read read = handover::read(c.message);
        EXPECT_FALSE(read.request) << c.message;
        EXPECT_EQ(read.refusal, c.refusal) << c.message;
    }
}

TEST(HandoverChecks, AcceptOnlyTheHostsOwnBuildFoldersAndDisplayAndAPlainPath) {
    const handover::Request own = sample();
    // Copies the host's own request and applies one change to it, so each case differs from own
    // only where it says.
    const auto changed = [&own](auto change) {
        handover::Request r = own;
        change(r);
        return r;
    };
#ifdef _WIN32
    // A relative path, a drive-relative path, "..", ".", the extended-length prefix and an invalid
    // byte are refused; a UNC path to another program is an acceptable plain path.
    const std::vector<std::string> badPaths = {R"(Shop\Shop.exe)",        R"(C:Shop.exe)",
                                               R"(C:\Apps\..\Shop.exe)",  R"(C:\Apps\.\Shop.exe)",
                                               R"(\\?\C:\Apps\Shop.exe)", "C:\\Apps\\Sh\xFFp.exe"};
    const std::string otherExe = R"(\\server\share\Other\Other.exe)";
#else
    // A relative path, "..", ".", a trailing slash, an invalid byte and an empty path are refused.
    const std::vector<std::string> badPaths = {"Shop/Shop.exe",    "/opt/../Shop.exe",
                                               "/opt/./Shop.exe",  "/opt/Shop.exe/",
                                               "/opt/Sh\xFFp.exe", ""};
    const std::string otherExe = "/opt/Other/Other.exe";
#endif
    // The exe and the start-up id are the starting app's own, never compared with the host's.
    EXPECT_EQ(handover::refusalOf(own, own), "");
    // Another exe with a startup id still gets no refusal, because only build, folders and display
    // must match.
    EXPECT_EQ(handover::refusalOf(changed([&](auto& r) {
                                      r.exe = otherExe;
                                      r.startup = "id";
                                  }),
                                  own),
              "");

    struct Case {
        handover::Request request;
        std::string refusal;
    };
    // The build must match exactly: one digit off, the same digits in capitals, or empty are
    // refused. Data and cache are named together as "folders", so setting cache to data still
    // fails because cache then differs from the host's. The display must match whole, so a suffix
    // is refused too.
    std::vector<Case> cases = {
        {changed([](auto& r) { r.build = "0123456789abcdef0123456789abcdee"; }), "build"},
        {changed([](auto& r) { r.build = "0123456789ABCDEF0123456789ABCDEF"; }), "build"},
        {changed([](auto& r) { r.build = ""; }), "build"},
        {changed([](auto& r) { r.data += "x"; }), "folders"},
        {changed([](auto& r) { r.cache = r.data; }), "folders"},
        {changed([](auto& r) { r.display = "offscreen"; }), "display"},
        {changed([](auto& r) { r.display += "1"; }), "display"},
        // The first that fails is named.
        {changed([](auto& r) {
             r.build = "ff";
             r.display = "other";
             r.exe = "relative";
         }),
         "build"},
        {changed([](auto& r) {
             r.display = "other";
             r.exe = "relative";
         }),
         "display"},
    };
    // Every bad path is added as a case refused with "path", with the other fields left as the
    // host's.
    for (const std::string& path : badPaths)
        cases.push_back({changed([&path](auto& r) { r.exe = path; }), "path"});
    for (const Case& c : cases)
        EXPECT_EQ(handover::refusalOf(c.request, own), c.refusal) << handover::write(c.request);
}

TEST(HandoverAnswer, IsOneLineReadBackExactly) {
    using handover::Outcome;
    struct Case {
        Outcome outcome;
        std::string reason;
        std::string line;
    };
    // Each outcome is a single lowercase word and a newline; only Refused adds a space and its
    // one-word reason.
    const std::vector<Case> cases = {
        {Outcome::Opening, "", "opening\n"},
        {Outcome::Opened, "", "opened\n"},
        {Outcome::Raised, "", "raised\n"},
        {Outcome::Elsewhere, "", "elsewhere\n"},
        {Outcome::Refused, "config", "refused config\n"},
        {Outcome::Refused, "version", "refused version\n"},
    };
    for (const Case& c : cases) {
        const handover::Answer answer{c.outcome, c.reason};
        EXPECT_EQ(handover::write(answer), c.line);
        EXPECT_EQ(handover::readAnswer(c.line), answer) << c.line;
    }
    // Only a refusal carries its reason.
    EXPECT_EQ(handover::write({Outcome::Opened, "ignored"}), "opened\n");
    // A reason must be one non-empty word with no capital letter and no line break; otherwise
    // write throws, naming "reason".
    for (const std::string& bad : std::vector<std::string>{"", "two words", "Build", "a\nb"})
        EXPECT_THAT(errorOf([&] {
                        handover::write({Outcome::Refused, bad});
                    }),
                    HasSubstr("reason"))
            << bad;
}

TEST(HandoverAnswer, AnythingElseIsNoAnswer) {
    // readAnswer accepts only exact lines: no missing newline or carriage return, no capitals or
    // extra spaces, one line only, a refusal with exactly one lowercase ASCII word, and no unknown
    // outcome.
    for (const std::string& line :
         std::vector<std::string>{"", "opened", "opened\r\n", "Opened\n", " opened\n", "opened \n",
                                  "opened\nraised\n", "refused\n", "refused \n", "refused build \n",
                                  "refused two words\n", "refused Build\n", "refused build",
                                  "refused build\nx", "refused \xC3\xA9\n", "closed\n"})
        EXPECT_FALSE(handover::readAnswer(line)) << line;
}

} // namespace
