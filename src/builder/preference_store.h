#pragma once

#include "core/preference_file.h"

#include <QCoroTask>
#include <QFuture>

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The builder's asynchronous view of the preference file. Within a run the file is read once:
// every open() shares that one reading, and the callers waiting on it resume in the order in which
// they began to wait. When the reading fails, each of them fails with it and the next open() reads
// again. Reads are answered from memory; writeBool() changes memory at once and saves on a single
// worker, so the saves reach the disk in the order of the calls and the caller never waits for
// them.
class PreferenceStore final {
public:
    // Starts reading the file off the user-interface thread; the future holds what was read, or
    // the failure. Without one, the store reads on its own worker, where the saves run too.
    using Reader = std::function<QFuture<PreferenceFile>(const std::string& file)>;

    explicit PreferenceStore(std::string file, Reader read = {});
    // Waits for the saves already asked for, so that a choice made just before quitting is kept.
    // Callers still waiting for the reading are never resumed: they went with the store.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Completes once the values are in memory; throws Error when the file cannot be read.
    QCoro::Task<> open();
    bool isOpen() const;

    // Both need an open store. readBool throws Error for a stored value that is not a boolean.
    std::optional<bool> readBool(const std::string& key) const;
    void writeBool(const std::string& key, bool value);

    // Waits (blocking) until every save asked for so far has ended; for shutdown and tests.
    void waitForSaves();

private:
    struct State;
    std::unique_ptr<State> m_state;
};
