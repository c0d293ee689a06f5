#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The hand-over between a later start of a site app and the engine host of its user and build:
// the message the start sends, the host's checks of it, and the one-line answer.
namespace handover {

inline constexpr std::string_view formatLine = "tessarine-engine 1";
inline constexpr std::size_t longestMessage = 4096; // bytes, the empty line included

// What a later start of a site app sends the engine host: after formatLine, one `key value` line
// for each field (`startup` left out when empty), UTF-8, an empty line at the end.
struct Request {
    std::string build;   // the starting executable's build identity (hex)
    std::string exe;     // its resolved absolute path
    std::string data;    // the per-user data folder as that start formed it
    std::string cache;   // the per-user cache folder
    std::string display; // e.g. "xcb :0" or "wayland wayland-0" (platform name, space, display)
    std::string startup; // launcher's start-up id / activation token; may be empty (line left out)
    bool operator==(const Request&) const = default;
};

// The message for the request. Throws Error when a value cannot be carried (not valid UTF-8, or
// holding a NUL, CR or line break) or the message would be longer than longestMessage: the host
// would refuse it, so the start runs alone without asking.
std::string write(const Request& request);

enum class Progress { Incomplete, Complete, TooLong };
// Whether `received` so far holds a whole message (ends at the first empty line), or is over
// longestMessage without one.
Progress progressOf(std::string_view received);

// A whole message read: the request, or the refusal word: "version" (first line not exactly
// formatLine), "format" (anything else malformed: no empty line at the end or bytes after it, too
// long, a missing, unknown or repeated key, a line without a space after its key, not valid UTF-8,
// a NUL or CR).
struct Read {
    std::optional<Request> request;
    std::string refusal;
};
Read read(std::string_view message);

// The host's checks of a read request against its own values (own.exe and own.startup are not
// compared): "" when acceptable, else the first that fails of "build", "folders" (data or cache
// differ), "display", "path" (exe is not a plain absolute path of this system, or not valid
// UTF-8). Values are compared byte for byte: both sides form them the same way. Whether exe is a
// regular file is I/O and stays with the caller.
std::string refusalOf(const Request& request, const Request& own);

// Opening is said first when the host takes the app in, before the app's window is up; the final
// answer (Opened, or a refusal when its start failed) follows on the next line.
enum class Outcome { Opening, Opened, Raised, Elsewhere, Refused };
struct Answer {
    Outcome outcome;
    std::string reason; // for Refused only: one word of lower-case letters
    bool operator==(const Answer&) const = default;
};
// One line: "opening\n", "opened\n", "raised\n", "elsewhere\n", "refused <reason>\n". The reason of
// any other outcome is not written. Throws Error for a refusal whose reason is not one word of a-z.
std::string write(const Answer& answer);
// Reads the host's answer: `line` is the bytes up to and including the first '\n'. Nothing when
// it is not exactly one of the lines above.
std::optional<Answer> readAnswer(std::string_view line);

} // namespace handover
