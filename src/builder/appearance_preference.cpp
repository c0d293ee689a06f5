#include "builder/appearance_preference.h"
// placeholder until the appearance preference lands
AppearancePreference::AppearancePreference(BuilderRecord& record, SetState setState, std::string preferencesFile) : m_record(record), m_setState(std::move(setState)), m_preferencesFile(std::move(preferencesFile)) {}
AppearancePreference::~AppearancePreference() = default;
QCoro::Task<> AppearancePreference::_loadSettings() { co_return; }
QCoro::Task<> AppearancePreference::_toggleTheme() { co_return; }
