/*
 * Tests PreferenceFile, which loads a JSON object from a file, reads and writes booleans under
 * keys stored with a "tessarine." prefix, and saves by writing a temporary file beside the target
 * and then committing it over the target. The fixture gives each test a fresh temporary folder and
 * a path to preferences.json in it. Tests cover what load tolerates and rejects, when readBool
 * throws, how a save creates folders and keeps keys it does not own, and that a concurrent reader
 * never sees a half-written file.
 */
#include "core/error.h"
#include "core/preference_file.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

class PreferenceFileTest : public ::testing::Test {
protected:
    void put(const std::string& text) const { writeBytes(m_file, text); }
    std::string contents() const { return readBytes(m_file); }
    // A new PreferenceFile on each call, so the result reflects only the bytes on disk; the key is
    // passed without its prefix.
    std::optional<bool> loadedIsDark() const {
        PreferenceFile file(m_file);
        file.load();
        return file.readBool("isDark");
    }
    // A temporary file left behind by a save would make this count more than 1.
    int entriesInFolder() const {
        return static_cast<int>(std::distance(fs::directory_iterator(m_folder), {}));
    }

    TempFolder m_temp;
    // Members initialise in declaration order, so m_temp must stay declared before m_folder, which
    // reads its path.
    const fs::path m_folder = m_temp.path();
    // Not const, so a test can point it elsewhere first, as the save test does with nested
    // folders.
    std::string m_file = (m_folder / "preferences.json").string();
};

struct LoadCase {
    const char* name;
    const char* text; // nullptr: no file at all
    std::optional<bool> isDark;
};

// Text that is missing, empty, blank, invalid JSON or not an object, and an object without the
// prefixed key, all load as no value rather than an error; other keys of any type are ignored.
TEST_F(PreferenceFileTest, LoadsOnlyBooleansOfAnObjectUnderThePrefix) {
    const LoadCase cases[] = {
        {"missing", nullptr, std::nullopt},
        {"empty", "", std::nullopt},
        {"blank", "  \n", std::nullopt},
        {"corrupt", "{\"tessarine.isDark\": tr", std::nullopt},
        {"array", "[true]", std::nullopt},
        {"string", "\"tessarine.isDark\"", std::nullopt},
        {"no prefix", "{\"isDark\": true}", std::nullopt},
        {"true", "{\"tessarine.isDark\": true}", true},
        {"false among others", "{\"a\": 1, \"tessarine.isDark\": false, \"b\": [2]}", false},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from no file, since the previous row may have left one.
        fs::remove(m_file);
        if (c.text)
            put(c.text);
        EXPECT_EQ(loadedIsDark(), c.isDark);
    }
}

// A present key whose value is not a JSON boolean makes readBool throw Error, and the message must
// contain the file's path.
TEST_F(PreferenceFileTest, ValueOtherThanBooleanFailsTheReadNamingTheFile) {
    for (const char* value : {"\"true\"", "1", "null", "{}"}) {
        SCOPED_TRACE(value);
        put(std::string("{\"tessarine.isDark\": ") + value + "}");
        PreferenceFile file(m_file);
        file.load();
        try {
            file.readBool("isDark");
            ADD_FAILURE() << "no failure";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(m_file), std::string::npos) << e.what();
        }
    }
}

// A folder at the file's path is not a missing file: load throws instead of reporting no value.
TEST_F(PreferenceFileTest, FileThatCannotBeReadFailsTheLoad) {
    fs::create_directory(m_file);
    PreferenceFile file(m_file);
    EXPECT_THROW(file.load(), Error);
}

// saveText creates the missing parent folders; load, writeBool and save then merge the boolean
// into the existing object instead of replacing it.
TEST_F(PreferenceFileTest, SaveCreatesTheFolderAndKeepsValuesThatAreNotOurs) {
    m_file = (m_folder / "Veltorum" / "Tessarine" / "preferences.json").string();
    PreferenceFile::saveText(m_file, "{\"other.program\": [1, 2]}");

    PreferenceFile file(m_file);
    file.load();
    file.writeBool("isDark", true);
    EXPECT_EQ(file.readBool("isDark"), true); // in memory before any save
    file.save();

    EXPECT_EQ(loadedIsDark(), true);
    EXPECT_EQ(nlohmann::json::parse(contents()),
              nlohmann::json::parse(R"({"other.program": [1, 2], "tessarine.isDark": true})"));
    // Nothing but the file itself is left in its folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(m_file).parent_path()), {}), 1);
}

// writeTemporary and commit are the two halves of a save, called apart here: until commit the
// target keeps its old bytes, and commit moves the temporary onto it so the temporary is gone.
TEST_F(PreferenceFileTest, SaveInterruptedBeforeTheRenameLeavesTheOldFileIntact) {
    put("{\"tessarine.isDark\": false}");
    const std::string before = contents();

    const std::string temporary =
        PreferenceFile::writeTemporary(m_file, "{\"tessarine.isDark\": true}");

    EXPECT_EQ(fs::path(temporary).parent_path(), fs::path(m_file).parent_path());
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(loadedIsDark(), false);

    PreferenceFile::commit(temporary, m_file);
    EXPECT_EQ(loadedIsDark(), true);
    EXPECT_FALSE(fs::exists(temporary));
}

TEST_F(PreferenceFileTest, ReaderNeverSeesAPartialFileDuringSaves) {
    // A large neighbouring value makes each write take long enough that a save which wrote the
    // file in place would be caught half-written.
    nlohmann::json values = nlohmann::json::object();
    values["other.padding"] = std::string(256 * 1024, 'x');
    values["tessarine.isDark"] = false;
    PreferenceFile::saveText(m_file, values.dump());

    // done stops the reader; reads counts successful opens; torn counts reads that did not parse
    // as an object holding the key.
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done) {
            {
                // On Windows the file cannot be opened at the instant it is being replaced; that
                // is no read at all, and the reader tries again.
                std::ifstream in(m_file, std::ios::binary);
                if (in) {
                    std::ostringstream whole;
                    whole << in.rdbuf();
                    const std::string text = whole.str();
                    // With exceptions off, bad input gives a discarded value, which is_object
                    // rejects, so a partial file counts as torn.
                    const auto parsed = nlohmann::json::parse(text, nullptr, false);
                    if (!parsed.is_object() || !parsed.contains("tessarine.isDark"))
                        ++torn;
                    ++reads;
                }
            }
#ifdef _WIN32
            // Windows cannot replace a file while it is open, and a reader that never lets go
            // would starve every save: read as often as a program plausibly would.
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
#endif
        }
    });
    // A throwing save ends the loop; its message is kept so the check runs after the reader has
    // been joined.
    std::string failure;
    try {
        for (int i = 0; i < 100; ++i) {
            values["tessarine.isDark"] = i % 2 == 0;
            PreferenceFile::saveText(m_file, values.dump());
        }
    } catch (const Error& e) {
        failure = e.what();
    }
    // Reached on both paths, including after a failed save, so the reader always ends before join.
    done = true;
    reader.join();

    EXPECT_EQ(failure, "") << "a save failed while the file was being read";

    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(torn.load(), 0) << "of " << reads.load() << " reads";
    EXPECT_EQ(loadedIsDark(), false); // the last save (i = 99) wins
    EXPECT_EQ(entriesInFolder(), 1);
}

// A regular file where a folder must be created makes saveText throw, and neither that file nor
// the folder's contents change.
TEST_F(PreferenceFileTest, SaveIntoAPlaceThatCannotHoldAFolderFailsWithoutLeavingFiles) {
    put("not a folder");
    const std::string inside = m_file + "/preferences.json";
    EXPECT_THROW(PreferenceFile::saveText(inside, "{}"), Error);
    EXPECT_EQ(contents(), "not a folder");
    EXPECT_EQ(entriesInFolder(), 1);
}

} // namespace
