#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// The per-user preference file shared by every copy of the program: one JSON object whose keys
// carry the prefix "tessarine." and whose values here are true or false. A file that is missing,
// empty, not JSON, or JSON other than an object holds no values; the next save replaces it.
// Saves are atomic: the new text goes to a temporary file in the same folder, which is then
// renamed over the old one, so a reader (or a crash) never sees half a file.
class PreferenceFile final {
public:
    static constexpr const char* keyPrefix = "tessarine.";

    explicit PreferenceFile(std::string path);

    const std::string& path() const;

    // Reads every value from disk into memory, replacing what was held. Throws Error when the file
    // exists but cannot be read.
    void load();

    // The boolean stored under `key` (without prefix), or nothing when none is stored. Throws Error
    // when the stored value is not a boolean.
    std::optional<bool> readBool(const std::string& key) const;

    // Changes the value in memory only; save() or saveText() puts it on disk.
    void writeBool(const std::string& key, bool value);

    // The whole file's text for the values held now.
    std::string text() const;

    // Writes text() atomically to path().
    void save() const;

    // The two steps of an atomic save, apart so that each can be checked on its own.
    // writeTemporary creates the folder when needed, writes `text` to a new temporary file beside
    // `path` and answers its path; commit renames it over `path`. Both throw Error.
    static std::string writeTemporary(const std::string& path, const std::string& text);
    static void commit(const std::string& temporaryPath, const std::string& path);
    // writeTemporary then commit; the temporary file is removed when either fails.
    static void saveText(const std::string& path, const std::string& text);

private:
    std::string m_path;
    nlohmann::json m_values;
};
