#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// One read of the desktop's dark preference (a D-Bus question, say) on a thread of its own, so
// that the start carries on while the desktop answers, and whoever needs the answer waits for
// it no longer than it can afford.
class DarkPreferenceRead final {
public:
    using Read = std::function<std::optional<bool>()>;

    // Starts `read` at once.
    explicit DarkPreferenceRead(Read read);
    // Waits for the read to end: keep the object until then (a read is bounded by its own
    // timeout), so that its thread never outlives what it uses.
    ~DarkPreferenceRead();

    DarkPreferenceRead(const DarkPreferenceRead&) = delete;
    DarkPreferenceRead& operator=(const DarkPreferenceRead&) = delete;

    // What the read answered, waiting for it `patience` at most; nothing when it has not ended
    // by then (its answer, when it comes, is not taken).
    std::optional<std::optional<bool>> answer(std::chrono::milliseconds patience);

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    std::optional<std::optional<bool>> m_answer;
    std::thread m_thread;
};
