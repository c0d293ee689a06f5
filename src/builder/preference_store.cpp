#include "builder/preference_store.h"

#include "core/error.h"
#include "toolkit/async.h"

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>

#include <QCoroSignal>

#include <cstdio>
#include <exception>

namespace {

// One reading of the file, shared by every open() made while it runs.
struct Reading {
    QFuture<PreferenceFile> file;
    int waiting = 0; // the open()s waiting on it that have not resumed yet
};

} // namespace

struct PreferenceStore::State {
    State(std::string path, Reader read)
        : memory(std::move(path))
        , read(std::move(read)) {
        // One worker: the reading and the saves run one after another, in the order asked for.
        worker.setMaxThreadCount(1);
        if (!this->read)
            this->read = [pool = &worker](const std::string& file) {
                return onWorker(
                    [file] {
                        PreferenceFile loaded(file);
                        loaded.load();
                        return loaded;
                    },
                    pool);
            };
    }

    PreferenceFile memory;
    Reader read;
    bool open = false;
    // The reading under way, kept until its last waiter has resumed, so that one who asks again
    // while the others are being resumed waits behind them.
    std::shared_ptr<Reading> reading;
    QThreadPool worker;
    // Owns the watchers of the callers waiting for the reading. Declared last, so it goes first:
    // nobody is resumed into a store that is being destroyed.
    QObject waiters;
};

PreferenceStore::PreferenceStore(std::string file, Reader read)
    : m_state(std::make_unique<State>(std::move(file), std::move(read))) {}

PreferenceStore::~PreferenceStore() {
    waitForSaves();
}

QCoro::Task<> PreferenceStore::open() {
    State& state = *m_state;
    if (!state.reading) {
        if (state.open)
            co_return;
        auto reading = std::make_shared<Reading>();
        reading->file = state.read(state.memory.path());
        state.reading = std::move(reading);
    }
    const std::shared_ptr<Reading> reading = state.reading;
    ++reading->waiting;
    // Each caller waits through a watcher of its own, made now. A watcher reports the end of the
    // reading in an event posted when the reading ends, or when the watcher is made if the reading
    // has ended already, so the callers resume in the order in which they began to wait: the first
    // one too when the reading was quicker than it, and one who asks again while being resumed
    // comes after the rest. (Awaiting the future itself would answer at once for a reading that
    // has ended, ahead of callers still queued.) The watchers belong to the store, so that none
    // is resumed once it is gone.
    auto* watcher = new QFutureWatcher<PreferenceFile>(&state.waiters);
    auto ended = qCoro(watcher, &QFutureWatcherBase::finished);
    watcher->setFuture(reading->file);
    co_await ended;
    watcher->deleteLater();
    --reading->waiting;

    try {
        reading->file.waitForFinished(); // throws what made the reading fail
    } catch (...) {
        // The next open() reads again, even one made by a caller resumed after this one.
        if (state.reading == reading)
            state.reading.reset();
        std::rethrow_exception(unwrapFailure(std::current_exception()));
    }
    if (!state.open) {
        state.memory = reading->file.result();
        state.open = true;
    }
    if (state.reading == reading && reading->waiting == 0)
        state.reading.reset();
}

bool PreferenceStore::isOpen() const {
    return m_state->open;
}

std::optional<bool> PreferenceStore::readBool(const std::string& key) const {
    if (!m_state->open)
        throw Error("The preference file " + m_state->memory.path() + " has not been read yet.");
    return m_state->memory.readBool(key);
}

void PreferenceStore::writeBool(const std::string& key, bool value) {
    if (!m_state->open)
        throw Error("The preference file " + m_state->memory.path() + " has not been read yet.");
    m_state->memory.writeBool(key, value);
    // The text is taken now, on this thread; the worker only puts it on disk.
    m_state->worker.start([path = m_state->memory.path(), text = m_state->memory.text()] {
        try {
            PreferenceFile::saveText(path, text);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Saving the preferences: %s\n", e.what());
        }
    });
}

void PreferenceStore::waitForSaves() {
    m_state->worker.waitForDone();
}
