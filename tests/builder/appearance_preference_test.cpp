// The preference store and the two appearance routines on real files in a temporary folder: one
// shared reading per run, waiters resumed in order (also when the reading ends before anyone
// waits), retries after a failed reading, nobody resumed once the store is gone, saves in call
// order, and what _loadSettings and _toggleTheme make of each kind of stored value.
#include "builder/appearance_preference.h"
#include "builder/preference_store.h"
#include "toolkit/async.h"

#include "support/file_bytes.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A task started without being awaited, as a button starts it, and what became of it.
struct Started {
    bool done = false;
    std::optional<std::string> failure;
};

std::shared_ptr<Started> start(QCoro::Task<> task) {
    auto started = std::make_shared<Started>();
    [](QCoro::Task<> task, std::shared_ptr<Started> started) -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (const std::exception& e) {
            started->failure = e.what();
        }
        started->done = true;
    }(std::move(task), started);
    return started;
}

// Runs the task to its end; answers its failure's message, if any.
std::optional<std::string> finish(QCoro::Task<> task) {
    const auto started = start(std::move(task));
    EXPECT_TRUE(QTest::qWaitFor([&] { return started->done; }, 5000));
    return started->failure;
}

void waitForAll(const std::vector<std::shared_ptr<Started>>& tasks) {
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return std::all_of(tasks.begin(), tasks.end(), [](auto& t) { return t->done; }); },
        5000));
}

class PreferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_file =
            m_folder.filePath(QStringLiteral("Veltorum/Tessarine/preferences.json")).toStdString();
    }

    void put(const std::string& text) const { writeBytes(m_file, text); }
    bool exists() const { return fs::exists(m_file); }
    // The stored isDark: a JSON value, or null when the file or the key is absent.
    nlohmann::json stored() const {
        if (!exists())
            return nullptr;
        const auto values = nlohmann::json::parse(readBytes(m_file), nullptr, false);
        if (!values.is_object() || !values.contains("tessarine.isDark"))
            return nullptr;
        return values["tessarine.isDark"];
    }

    QTemporaryDir m_folder;
    std::string m_file;
};

// --- the store ---

TEST_F(PreferenceTest, OpensShareOneReadingAndResumeInTheOrderTheyBeganToWait) {
    put(R"({"tessarine.isDark": true})");
    PreferenceStore store(m_file);
    std::vector<int> order;
    std::vector<std::shared_ptr<Started>> waiters;
    // Named lambdas: a coroutine keeps a pointer to its lambda, which must outlive it.
    auto lateWaiter = [&]() -> QCoro::Task<> {
        co_await store.open();
        order.push_back(3);
    };
    auto waiter = [&](int n) -> QCoro::Task<> {
        co_await store.open();
        order.push_back(n);
        // The first to resume asks again while the others have not yet resumed: it queues
        // behind them.
        if (n == 0)
            waiters.push_back(start(lateWaiter()));
    };
    for (int n = 0; n < 3; ++n)
        waiters.push_back(start(waiter(n)));
    EXPECT_TRUE(order.empty()) << "the reading runs off the user-interface thread";
    waitForAll(waiters);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));

    // Read once per run: a later open answers at once from memory, whatever the disk holds now.
    put(R"({"tessarine.isDark": false})");
    const auto later = start(store.open());
    EXPECT_TRUE(later->done);
    EXPECT_EQ(store.readBool("isDark"), true);
}

TEST_F(PreferenceTest, FailedReadingFailsEveryWaiterAndTheNextOpenReadsAgain) {
    fs::create_directories(m_file); // a folder where the file should be
    PreferenceStore store(m_file);
    const std::vector<std::shared_ptr<Started>> waiters{start(store.open()), start(store.open())};
    waitForAll(waiters);
    for (const auto& w : waiters) {
        ASSERT_TRUE(w->failure);
        EXPECT_NE(w->failure->find(m_file), std::string::npos) << *w->failure;
    }
    EXPECT_FALSE(store.isOpen());

    fs::remove(m_file);
    put(R"({"tessarine.isDark": true})");
    EXPECT_EQ(finish(store.open()), std::nullopt);
    EXPECT_EQ(store.readBool("isDark"), true);
}

TEST_F(PreferenceTest, ReadingThatEndsBeforeAnyoneWaitsStillAnswersEveryWaiter) {
    // The reading has ended before open() begins to wait, as when the user-interface thread is
    // held up right after handing the reading to the worker: the reader given here blocks this
    // thread until its worker is done.
    QThreadPool pool;
    const PreferenceStore::Reader readNow = [&pool](const std::string& file) {
        QFuture<PreferenceFile> reading = onWorker(
            [file] {
                PreferenceFile loaded(file);
                loaded.load();
                return loaded;
            },
            &pool);
        pool.waitForDone();
        return reading;
    };
    const struct {
        const char* name;
        bool readable;
    } cases[] = {{"a readable file", true}, {"a folder in the file's place", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_folder.path().toStdString() + "/Veltorum");
        if (c.readable)
            put(R"({"tessarine.isDark": true})");
        else
            fs::create_directories(m_file);
        PreferenceStore store(m_file, readNow);
        const std::vector<std::shared_ptr<Started>> waiters{start(store.open()),
                                                            start(store.open())};
        waitForAll(waiters);
        for (const auto& w : waiters) {
            EXPECT_TRUE(w->done);
            EXPECT_EQ(w->failure.has_value(), !c.readable);
        }
        EXPECT_EQ(store.isOpen(), c.readable);
        if (c.readable) {
            EXPECT_EQ(store.readBool("isDark"), true);
        }
    }
}

TEST_F(PreferenceTest, StoreGoneBeforeItsReadingEndsResumesNobody) {
    put(R"({"tessarine.isDark": true})");
    auto store = std::make_unique<PreferenceStore>(m_file);
    const auto waiter = start(store->open());
    store.reset(); // waits for the worker, so the reading has ended by now
    QTest::qWait(100);
    EXPECT_FALSE(waiter->done) << "resumed into a store that is gone";
}

TEST_F(PreferenceTest, WritesChangeMemoryAtOnceAndReachTheDiskInCallOrder) {
    {
        PreferenceStore store(m_file);
        ASSERT_EQ(finish(store.open()), std::nullopt);
        EXPECT_EQ(store.readBool("isDark"), std::nullopt);
        for (int i = 0; i <= 100; ++i) {
            store.writeBool("isDark", i % 2 == 0);
            ASSERT_EQ(store.readBool("isDark"), i % 2 == 0);
        }
        // Leaving the scope waits for the saves already asked for.
    }
    EXPECT_EQ(stored(), true); // i = 100, the last write
}

TEST_F(PreferenceTest, FailedSaveIsReportedAndTheValueStaysInMemory) {
    put("a file, not a folder");
    const std::string inside = m_file + "/preferences.json";
    PreferenceStore store(inside);
    ASSERT_EQ(finish(store.open()), std::nullopt);
    testing::internal::CaptureStderr();
    store.writeBool("isDark", true);
    store.waitForSaves();
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find(inside), std::string::npos) << report;
    EXPECT_EQ(store.readBool("isDark"), true);
}

// --- the two routines ---

class AppearanceTest : public PreferenceTest {
protected:
    // One run of the builder: a record and a change-and-rebuild call that notes each frame.
    struct Run {
        explicit Run(const std::string& file)
            : appearance(
                  record,
                  [this](const std::function<void()>& change) {
                      change();
                      frames.push_back(record.isDark);
                  },
                  file) {}
        BuilderRecord record;
        std::vector<bool> frames; // isDark at each rebuild
        AppearancePreference appearance;
    };
};

TEST_F(AppearanceTest, StoredValueDecidesTheAppearanceAndTheFirstPressWritesABoolean) {
    const struct {
        const char* name;
        const char* text; // nullptr: no file
        bool loadFails;
        bool isDark; // after loading
    } cases[] = {
        {"nothing stored", nullptr, false, false},
        {"true", R"({"tessarine.isDark": true})", false, true},
        {"false", R"({"tessarine.isDark": false})", false, false},
        {"empty file", "", false, false},
        {"corrupt file", R"({"tessarine.isDark": tr)", false, false},
        {"not an object", "[true]", false, false},
        {"a text value", R"({"tessarine.isDark": "dark"})", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_folder.path().toStdString() + "/Veltorum");
        if (c.text)
            put(c.text);
        {
            Run run(m_file);
            const auto failure = finish(run.appearance._loadSettings());
            EXPECT_EQ(failure.has_value(), c.loadFails);
            EXPECT_EQ(run.record.isDark, c.isDark);
            // A failed read changes nothing and draws nothing.
            EXPECT_EQ(run.frames, c.loadFails ? std::vector<bool>{} : std::vector<bool>{c.isDark});
        }
        if (!c.text) {
            EXPECT_FALSE(exists()) << "nothing is written until the first press";
        }
        {
            Run run(m_file);
            finish(run.appearance._loadSettings());
            ASSERT_EQ(finish(run.appearance._toggleTheme()), std::nullopt);
            EXPECT_EQ(run.record.isDark, !c.isDark);
        }
        EXPECT_EQ(stored(), !c.isDark);
        {
            Run next(m_file);
            ASSERT_EQ(finish(next.appearance._loadSettings()), std::nullopt);
            EXPECT_EQ(next.record.isDark, !c.isDark) << "the next run reads it";
        }
    }
}

TEST_F(AppearanceTest, TwoPressesLeaveLightWithFalseStored) {
    {
        Run run(m_file);
        finish(run.appearance._loadSettings());
        finish(run.appearance._toggleTheme());
        finish(run.appearance._toggleTheme());
        EXPECT_EQ(run.frames, (std::vector<bool>{false, true, false}));
    }
    EXPECT_EQ(stored(), false) << "present, no longer absent";
}

TEST_F(AppearanceTest, StoreThatCannotBeOpenedFlipsNothingUntilItCanBe) {
    fs::create_directories(m_file);
    auto run = std::make_unique<Run>(m_file);
    EXPECT_TRUE(finish(run->appearance._loadSettings()));
    EXPECT_TRUE(finish(run->appearance._toggleTheme()));
    EXPECT_FALSE(run->record.isDark);
    EXPECT_TRUE(run->frames.empty());

    // The press can be repeated once the file is readable: the store is opened afresh.
    fs::remove(m_file);
    EXPECT_EQ(finish(run->appearance._toggleTheme()), std::nullopt);
    EXPECT_TRUE(run->record.isDark);
    run.reset(); // the end of the run waits for its saves
    EXPECT_EQ(stored(), true);
}

TEST_F(AppearanceTest, PressesBeforeTheStoredValueIsAppliedActAfterItInOrder) {
    put(R"({"tessarine.isDark": true})");
    {
        Run run(m_file);
        std::vector<std::shared_ptr<Started>> tasks{start(run.appearance._loadSettings())};
        for (int i = 0; i < 5; ++i)
            tasks.push_back(start(run.appearance._toggleTheme()));
        EXPECT_TRUE(run.frames.empty()) << "first frame still light, nothing applied yet";
        waitForAll(tasks);
        EXPECT_EQ(run.frames, (std::vector<bool>{true, false, true, false, true, false}));
    }
    EXPECT_EQ(stored(), false) << "the last press wins on disk";
}

} // namespace
