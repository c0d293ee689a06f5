/*
 * Builds and parses the hand-over text. write(Request) emits a header line, key-value lines in Key
 * order and an empty line, and progressOf tells a reader when enough bytes have arrived. read
 * parses a whole message back into a Request or a refusal word, refusalOf compares it with the
 * host's own values, and write(Answer) and readAnswer carry the one-line reply. Both directions go
 * through keyNames and fieldsOf, so their order must stay in step with Key.
 */
#include "core/engine_handover.h"

#include "core/error.h"
#include "core/paths.h"
#include "core/text.h"

#include <array>

namespace handover {

namespace {

constexpr std::string_view end = "\n\n";

// The keys in the order they are written; `startup` is the one that may be left out.
enum Key { Build, Exe, Data, Cache, Display, Startup, KeyCount };
constexpr std::array<std::string_view, KeyCount> keyNames = {"build", "exe",     "data",
                                                             "cache", "display", "startup"};

// Works on a const or a mutable Request alike. The pointers stand in Key order, so fields[key]
// matches keyNames[key].
template <typename R> auto fieldsOf(R& r) {
    return std::array{&r.build, &r.exe, &r.data, &r.cache, &r.display, &r.startup};
}

// Whether the bytes may stand in a line of the message: UTF-8 without NUL, CR or LF.
bool fitsInLine(std::string_view value) {
    // The length 3 is needed because the literal starts with a NUL, where a string_view built
    // without a length would stop.
    return value.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos &&
           text::isValidUtf8(value);
}

// Where the message that `received` begins with ends (just past its empty line), or npos.
std::size_t messageEnd(std::string_view received) {
    // A message may be just the empty line; read then finds no header line and answers version.
    if (received.starts_with('\n'))
        return 1;
    const std::size_t at = received.find(end);
    return at == std::string_view::npos ? at : at + end.size();
}

bool isReasonWord(std::string_view reason) {
    if (reason.empty())
        return false;
    for (char c : reason)
        if (c < 'a' || c > 'z')
            return false;
    return true;
}

constexpr std::array<std::pair<Outcome, std::string_view>, 4> plainAnswers = {{
    {Outcome::Opening, "opening\n"},
    {Outcome::Opened, "opened\n"},
    {Outcome::Raised, "raised\n"},
    {Outcome::Elsewhere, "elsewhere\n"},
}};
constexpr std::string_view refusedPrefix = "refused ";

} // namespace

std::string write(const Request& request) {
    const auto fields = fieldsOf(request);
    std::string message(formatLine);
    message += '\n';
    for (int key = 0; key < KeyCount; ++key) {
        const std::string& value = *fields[key];
        if (key == Startup && value.empty())
            continue;
        if (!fitsInLine(value))
            throw Error("The " + std::string(keyNames[key]) +
                        " of this start cannot be handed to the engine host: it is not one line "
                        "of UTF-8 text.");
        message.append(keyNames[key]).append(" ").append(value).append("\n");
    }
    message += '\n';
    if (message.size() > longestMessage)
        throw Error("The hand-over to the engine host would be " + std::to_string(message.size()) +
                    " bytes long, more than the " + std::to_string(longestMessage) + " it may be.");
    return message;
}

Progress progressOf(std::string_view received) {
    // Example: 4095 bytes without an end are Incomplete and 4096 are TooLong, while a found end at
    // 4096 or less is Complete.
    const std::size_t at = messageEnd(received);
    if (at != std::string_view::npos)
        return at <= longestMessage ? Progress::Complete : Progress::TooLong;
    // Every longer message is past the limit already once it fills it without an end.
    return received.size() >= longestMessage ? Progress::TooLong : Progress::Incomplete;
}

Read read(std::string_view message) {
    const Read malformed{std::nullopt, "format"};
    // The message is exactly one: it ends at its first empty line.
    if (message.size() > longestMessage || messageEnd(message) != message.size())
        return malformed;
    if (message.find_first_of(std::string_view("\0\r", 2)) != std::string_view::npos ||
        !text::isValidUtf8(message))
        return malformed;

    // Once the empty line's '\n' is dropped, every line left ends in '\n', so nextLine always
    // finds one. For the bare "\n" message, rest is empty.
    std::string_view rest = message.substr(0, message.size() - 1); // the empty line's '\n'
    const auto nextLine = [&rest] {
        const std::size_t newline = rest.find('\n');
        const std::string_view line = rest.substr(0, newline);
        rest.remove_prefix(newline + 1);
        return line;
    };
    if (rest.empty() || nextLine() != formatLine)
        return {std::nullopt, "version"};

    Request request;
    const auto fields = fieldsOf(request);
    std::array<bool, KeyCount> seen{};
    while (!rest.empty()) {
        const std::string_view line = nextLine();
        // The key ends at the first space; the value is all the rest, spaces included, and may be
        // empty.
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos)
            return malformed;
        const std::string_view name = line.substr(0, space);
        int key = 0;
        while (key < KeyCount && keyNames[key] != name)
            ++key;
        if (key == KeyCount || seen[key])
            return malformed;
        seen[key] = true;
        fields[key]->assign(line.substr(space + 1));
    }
    // Every key but startup must have appeared; a missing startup leaves that field empty.
    for (int key = 0; key < KeyCount; ++key)
        if (key != Startup && !seen[key])
            return malformed;
    return {std::move(request), ""};
}

// The checks run in this order and the first mismatch is returned, so a request that differs in
// both build and display answers build.
std::string refusalOf(const Request& request, const Request& own) {
    if (request.build != own.build)
        return "build";
    if (request.data != own.data || request.cache != own.cache)
        return "folders";
    if (request.display != own.display)
        return "display";
    if (!text::isValidUtf8(request.exe) || !paths::native::isPlainAbsolute(request.exe))
        return "path";
    return "";
}

std::string write(const Answer& answer) {
    // The four plain outcomes return their fixed line and ignore the reason; only Refused reaches
    // the reason check.
    for (const auto& [outcome, line] : plainAnswers)
        if (answer.outcome == outcome)
            return std::string(line);
    if (!isReasonWord(answer.reason))
        throw Error("The engine host cannot give \"" + answer.reason +
                    "\" as the reason of a refusal: a reason is one word of small letters.");
    return std::string(refusedPrefix) + answer.reason + "\n";
}

std::optional<Answer> readAnswer(std::string_view line) {
    for (const auto& [outcome, text] : plainAnswers)
        if (line == text)
            return Answer{outcome, ""};
    if (!line.starts_with(refusedPrefix) || !line.ends_with('\n'))
        return std::nullopt;
    // The reason lies between the prefix and the final '\n': "refused build\n" (14 bytes) gives
    // substr(8, 5), which is "build".
    const std::string_view reason =
        line.substr(refusedPrefix.size(), line.size() - 1 - refusedPrefix.size());
    if (!isReasonWord(reason))
        return std::nullopt;
    return Answer{Outcome::Refused, std::string(reason)};
}

} // namespace handover
