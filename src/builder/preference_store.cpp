#include "builder/preference_store.h"

#include "app/error.h"
#include "app/preference_file.h"
#include "toolkit/async.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <coroutine>
#include <cstdio>
#include <exception>
#include <vector>

namespace {

// One reading of the file, shared by every open() made while it runs.
struct Opening {
    std::vector<std::coroutine_handle<>> waiters; // in the order they began to wait
    std::exception_ptr failure;
};

struct OpeningAwaiter {
    std::shared_ptr<Opening> opening;

    // Always queue, even behind a reading that has just ended: waiters that are still being
    // resumed go first.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) { opening->waiters.push_back(waiter); }
    void await_resume() const {
        if (opening->failure)
            std::rethrow_exception(opening->failure);
    }
};

} // namespace

struct PreferenceStore::Shared {
    explicit Shared(std::string path)
        : memory(std::move(path)) {
        // One worker: the reading and the saves run one after another, in the order asked for.
        worker.setMaxThreadCount(1);
    }

    PreferenceFile memory;
    bool open = false;
    bool alive = true;
    std::shared_ptr<Opening> opening;
    QThreadPool worker;

    static QCoro::Task<> read(std::shared_ptr<Shared> shared, std::shared_ptr<Opening> opening);
};

QCoro::Task<> PreferenceStore::Shared::read(std::shared_ptr<Shared> shared,
                                            std::shared_ptr<Opening> opening) {
    // Nobody awaits this task, so nothing may escape it: the failure goes to the waiters.
    // The worker hands its result over through `loaded` and the future carries only the
    // outcome: with GCC 12, locals and results of class type around this co_await were seen
    // destroyed twice.
    const auto loaded = std::make_shared<std::optional<PreferenceFile>>();
    const QFuture<void> reading =
        QtConcurrent::run(&shared->worker, [path = shared->memory.path(), loaded] {
            PreferenceFile file(path);
            file.load();
            loaded->emplace(std::move(file));
        });
    try {
        co_await reading;
    } catch (...) {
        opening->failure = unwrapFailure(std::current_exception());
    }
    if (!shared->alive)
        co_return; // the store is gone, and with it whoever waited on it

    if (opening->failure) {
        // A later open() reads again, even one made by a waiter being resumed below.
        shared->opening.reset();
    } else {
        shared->memory = std::move(**loaded);
        shared->open = true;
    }
    // Indexing, not iterating: a waiter resumed here may queue one more behind the rest.
    for (std::size_t i = 0; i < opening->waiters.size() && shared->alive; ++i) {
        const std::coroutine_handle<> waiter = opening->waiters[i];
        waiter.resume();
    }
    if (shared->opening == opening)
        shared->opening.reset();
}

PreferenceStore::PreferenceStore(std::string file)
    : m_shared(std::make_shared<Shared>(std::move(file))) {}

PreferenceStore::~PreferenceStore() {
    m_shared->alive = false;
    waitForSaves();
}

QCoro::Task<> PreferenceStore::open() {
    const std::shared_ptr<Shared> shared = m_shared;
    if (shared->open && !shared->opening)
        co_return;
    std::shared_ptr<Opening> opening = shared->opening;
    if (!opening) {
        opening = std::make_shared<Opening>();
        shared->opening = opening;
        Shared::read(shared, opening);
    }
    // Named, not a temporary: GCC 12 destroys a braced temporary inside co_await twice.
    OpeningAwaiter awaiter{std::move(opening)};
    co_await awaiter;
}

bool PreferenceStore::isOpen() const {
    return m_shared->open;
}

std::optional<bool> PreferenceStore::readBool(const std::string& key) const {
    if (!m_shared->open)
        throw Error("The preference file " + m_shared->memory.path() + " has not been read yet.");
    return m_shared->memory.readBool(key);
}

void PreferenceStore::writeBool(const std::string& key, bool value) {
    if (!m_shared->open)
        throw Error("The preference file " + m_shared->memory.path() + " has not been read yet.");
    m_shared->memory.writeBool(key, value);
    // The text is taken now, on this thread; the worker only puts it on disk.
    m_shared->worker.start([path = m_shared->memory.path(), text = m_shared->memory.text()] {
        try {
            PreferenceFile::saveText(path, text);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Saving the preferences: %s\n", e.what());
        }
    });
}

void PreferenceStore::waitForSaves() {
    m_shared->worker.waitForDone();
}
