/*
 * Runs the read on its own thread and stores the result under the mutex; answer() waits for it
 * with a deadline, and the destructor joins the thread.
 */
#include "site/appearance/dark_preference_read.h"

DarkPreferenceRead::DarkPreferenceRead(Read read)
    : m_thread([this, read = std::move(read)] {
        const std::optional<bool> dark = read();
        {
            const std::lock_guard lock(m_mutex);
            m_answer = dark;
        }
        m_ended.notify_all();
    }) {}

DarkPreferenceRead::~DarkPreferenceRead() {
    m_thread.join();
}

std::optional<std::optional<bool>> DarkPreferenceRead::answer(std::chrono::milliseconds patience) {
    std::unique_lock lock(m_mutex);
    m_ended.wait_for(lock, patience, [this] { return m_answer.has_value(); });
    return m_answer;
}
