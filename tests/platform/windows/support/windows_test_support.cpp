/*
 * Implements the Windows test helpers. They give the running test program's folder, whole-file
 * binary reads and writes that throw std::runtime_error when they fail, and the user's profile
 * folder from the shell's known-folder call, converted to UTF-8. ScopedEnvironment records a
 * variable's old value before changing it, and its destructor restores that value or removes the
 * variable.
 */
#include "platform/windows/support/windows_test_support.h"

#include "app/fs_path.h"
#include "app/paths.h"
#include "platform/environment.h"
#include "platform/executable_path.h"
#include "platform/wide_text_windows.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace windows_test {

std::string testProgramFolder() {
    return paths::windows::directoryPart(platform::executablePath());
}

std::string readBytes(const std::string& path) {
    std::ifstream in(toFsPath(path), std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    // Reads the whole file through stream-buffer iterators. Binary mode keeps CRLF pairs as they
    // are in the file.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(toFsPath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The state is checked after the write, so both a failed open and a failed write throw.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string profileFolder() {
    wchar_t* path = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_Profile, KF_FLAG_DEFAULT, nullptr, &path))) {
        // The buffer is freed on the failure path as well as the success path; CoTaskMemFree
        // accepts a null pointer.
        CoTaskMemFree(path);
        throw std::runtime_error("the system cannot tell the user's profile folder");
    }
    const std::string folder = platform::windows::fromWide(path);
    CoTaskMemFree(path);
    return folder;
}

ScopedEnvironment::ScopedEnvironment(std::string name, const char* value)
    : m_name(std::move(name)) {
    // The old value is read before any change, so the destructor can tell a variable to restore
    // from one that was unset and must be removed again.
    if (auto old = platform::environmentVariable(m_name)) {
        m_hadValue = true;
        m_oldValue = *old;
    }
    const std::wstring wideName = platform::windows::toWide(m_name);
    if (value == nullptr) {
        // A null value removes the variable rather than setting it to empty.
        SetEnvironmentVariableW(wideName.c_str(), nullptr);
    } else {
        SetEnvironmentVariableW(wideName.c_str(), platform::windows::toWide(value).c_str());
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    const std::wstring wideName = platform::windows::toWide(m_name);
    // The temporary wide string lives until the end of the full expression, so the pointer taken
    // from it stays valid for the call.
    SetEnvironmentVariableW(wideName.c_str(),
                            m_hadValue ? platform::windows::toWide(m_oldValue).c_str() : nullptr);
}

} // namespace windows_test
