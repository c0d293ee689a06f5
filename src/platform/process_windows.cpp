#include "platform/process.h"

#include "core/error.h"
#include "core/paths.h"
#include "platform/wide_text_windows.h"

#include <windows.h>

namespace platform {

namespace {

// One argument as the C runtime's command-line parser reads it back: quoted when it is empty or
// holds a blank, a tab, a line break or a quote; backslashes count only in front of a quote, so
// those are doubled, and a quote inside is escaped with one more backslash.
void appendArgument(std::wstring& line, const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            line.append(backslashes * 2 + 1, L'\\');
        } else {
            line.append(backslashes, L'\\');
        }
        backslashes = 0;
        line += c;
    }
    // Before the closing quote every backslash is doubled, so the quote stays a quote.
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

bool isFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace

int runProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& programFolder) {
    if (program.empty() || program.find_first_of("\"\0", 0, 2) != std::string::npos) {
        throw Error("The program name \"" + program +
                    "\" cannot be started: it is empty or holds "
                    "a quote.");
    }
    // The program's own folder comes first. Only when the program is not there does the system's
    // standard search run (the starting program's folder, the current folder, the system folders,
    // then PATH), which is what a null application name asks CreateProcessW for.
    std::wstring applicationName;
    if (!programFolder.empty()) {
        const std::wstring candidate =
            windows::toWide(paths::windows::join(programFolder, program));
        if (isFile(candidate)) {
            applicationName = candidate;
        }
    }

    // The first word is read by the runtime's own rule for the program name: up to the closing
    // quote, no backslash escapes; a name holds neither quotes nor trailing backslashes.
    std::wstring commandLine =
        L"\"" + (applicationName.empty() ? windows::toWide(program) : applicationName) + L"\"";
    for (const std::string& argument : arguments) {
        if (argument.find('\0') != std::string::npos) {
            throw Error("An argument for " + program +
                        " holds a null character and cannot be "
                        "passed to it.");
        }
        commandLine += L' ';
        appendArgument(commandLine, windows::toWide(argument));
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets a buffer of its own.
    if (!CreateProcessW(applicationName.empty() ? nullptr : applicationName.c_str(),
                        commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        throw Error("The program " + program +
                    " cannot be started: " + windows::systemMessage(GetLastError()));
    }
    CloseHandle(process.hThread);
    const DWORD waited = WaitForSingleObject(process.hProcess, INFINITE);
    const DWORD waitError = GetLastError();
    DWORD exitCode = 0;
    const bool read = waited == WAIT_OBJECT_0 && GetExitCodeProcess(process.hProcess, &exitCode);
    const DWORD readError = GetLastError();
    CloseHandle(process.hProcess);
    if (waited != WAIT_OBJECT_0) {
        throw Error("Waiting for the program " + program +
                    " to end failed: " + windows::systemMessage(waitError));
    }
    if (!read) {
        throw Error("The exit status of the program " + program +
                    " cannot be read: " + windows::systemMessage(readError));
    }
    return static_cast<int>(exitCode);
}

} // namespace platform
