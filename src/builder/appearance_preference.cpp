#include "builder/appearance_preference.h"

#include "builder/preference_store.h"

namespace {

const std::string isDarkKey = "isDark";

} // namespace

AppearancePreference::AppearancePreference(BuilderRecord& record, SetState setState,
                                           std::string preferencesFile)
    : m_record(record)
    , m_setState(std::move(setState))
    , m_store(std::make_unique<PreferenceStore>(std::move(preferencesFile))) {}

AppearancePreference::~AppearancePreference() = default;

QCoro::Task<> AppearancePreference::_loadSettings() {
    co_await m_store->open();
    // A stored value that is not a boolean throws here, inside the change: the record keeps its
    // light appearance and the failure is reported by whoever started this task.
    m_setState([this] { m_record.isDark = m_store->readBool(isDarkKey).value_or(false); });
}

QCoro::Task<> AppearancePreference::_toggleTheme() {
    co_await m_store->open();
    m_setState([this] {
        m_record.isDark = !m_record.isDark;
        m_store->writeBool(isDarkKey, m_record.isDark);
    });
}
