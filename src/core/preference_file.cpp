/*
 * Keeps the preference values as one nlohmann::json object in memory. load() fills that object
 * from the file, readBool and writeBool work on it under prefixed keys, and save() writes its text
 * to disk. A save goes through writeTemporary, which writes the whole text to a uniquely named
 * file beside the target. Then commit renames that file over the target, retrying for a while, and
 * removes it when the rename cannot be done.
 */
#include "core/preference_file.h"

#include "core/error.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace {

fs::path toPath(const std::string& utf8) {
    // Built from a std::u8string so the bytes are read as UTF-8; a plain std::string would be read
    // in the native narrow encoding, which on Windows is the ANSI code page.
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string prefixed(const std::string& key) {
    return PreferenceFile::keyPrefix + key;
}

// A name no other save uses at the same moment, in this process or another copy of the program.
std::string temporaryName(const std::string& path) {
    // The counter tells apart saves within this process; the seed, drawn once from random_device
    // and the clock, tells apart processes.
    static std::atomic<unsigned> counter{0};
    static const unsigned long long seed = [] {
        std::random_device device;
        return (static_cast<unsigned long long>(device()) << 32) ^ device() ^
               static_cast<unsigned long long>(
                   std::chrono::steady_clock::now().time_since_epoch().count());
    }();
    std::ostringstream name;
    // For /home/a/prefs.json this gives /home/a/prefs.json.<seed in hex>.0.tmp, then .1.tmp;
    // appending to the full path keeps the file in the target's own folder, where commit renames
    // it over the target.
    name << path << '.' << std::hex << seed << '.' << counter.fetch_add(1) << ".tmp";
    return name.str();
}

} // namespace

// Starts as an empty object, so text() before any load() gives {} and a line end.
PreferenceFile::PreferenceFile(std::string path)
    : m_path(std::move(path))
    , m_values(nlohmann::json::object()) {}

const std::string& PreferenceFile::path() const {
    return m_path;
}

void PreferenceFile::load() {
    // Cleared first, so values from an earlier load never survive, whether this load throws or
    // finds no file.
    m_values = nlohmann::json::object();
    const fs::path file = toPath(m_path);
    std::error_code status;
    // A missing file with no error is the normal first start and leaves no values; an error means
    // existence could not be checked, so it throws rather than treating the file as empty.
    if (!fs::exists(file, status)) {
        if (status)
            throw Error("Cannot read the preference file " + m_path + ": " + status.message());
        return;
    }
    if (fs::is_directory(file, status))
        throw Error("Cannot read the preference file " + m_path + ": it is a folder.");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw Error("Cannot read the preference file " + m_path + ".");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        throw Error("Cannot read the preference file " + m_path + ".");
    // Not JSON or not an object: the file holds nothing of ours, and the next save replaces it.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    // With exceptions off, bad input parses to a discarded value, which is not an object, so it is
    // dropped the same way as an array or a number.
    if (parsed.is_object())
        m_values = std::move(parsed);
}

std::optional<bool> PreferenceFile::readBool(const std::string& key) const {
    const auto found = m_values.find(prefixed(key));
    if (found == m_values.end())
        return std::nullopt;
    if (!found->is_boolean())
        throw Error("The preference file " + m_path + " holds " + found->dump() + " under " +
                    prefixed(key) + ", which is not true or false.");
    return found->get<bool>();
}

void PreferenceFile::writeBool(const std::string& key, bool value) {
    // operator[] adds the key, or overwrites its old value whatever type that value had.
    m_values[prefixed(key)] = value;
}

std::string PreferenceFile::text() const {
    // Two-space indent and a final line end; nlohmann::json keeps object keys sorted, so equal
    // values always give equal text.
    return m_values.dump(2) + "\n";
}

void PreferenceFile::save() const {
    saveText(m_path, text());
}

std::string PreferenceFile::writeTemporary(const std::string& path, const std::string& text) {
    const fs::path target = toPath(path);
    std::error_code status;
    // A bare file name has no parent path and needs no folder; create_directories reports no error
    // for a folder that already exists.
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), status);
        if (status)
            throw Error("Cannot create the folder of the preference file " + path + ": " +
                        status.message());
    }
    const std::string temporary = temporaryName(path);
    {
        std::ofstream out(toPath(temporary), std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing before the check makes a failed flush of the buffered bytes count as a failure
        // too.
        out.close();
        if (!out) {
            // A failure to remove is ignored; the write error is the one reported.
            fs::remove(toPath(temporary), status);
            throw Error("Cannot write the preference file " + path + ".");
        }
    }
    return temporary;
}

void PreferenceFile::commit(const std::string& temporaryPath, const std::string& path) {
    // Windows refuses to replace a file that someone is reading at that moment (another copy of
    // the program starting, say); such a reader lets go within milliseconds, so try for up to
    // two seconds. Elsewhere a rename never waits for readers and the first attempt decides.
    constexpr int attempts = 200;
    std::error_code status;
    // 200 attempts with 10 ms between them make the two-second limit.
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        fs::rename(toPath(temporaryPath), toPath(path), status);
        // A folder at the target is no passing lock, so waiting cannot help; the loop stops at
        // once with the error kept in status.
        if (!status || fs::is_directory(toPath(path)))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // status holds the last attempt's error; removing the temporary file keeps failed saves from
    // leaving files beside the target.
    if (status) {
        std::error_code ignored;
        fs::remove(toPath(temporaryPath), ignored);
        throw Error("Cannot replace the preference file " + path + ": " + status.message());
    }
}

void PreferenceFile::saveText(const std::string& path, const std::string& text) {
    // writeTemporary removes its file when writing fails and commit removes it when renaming
    // fails, so neither step leaves one behind.
    commit(writeTemporary(path, text), path);
}
