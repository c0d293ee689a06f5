#pragma once

#include "builder/builder_record.h"

#include <QCoroTask>

#include <memory>
#include <string>

class PreferenceStore;

// The light/dark appearance of the builder, remembered across starts under the key isDark in the
// preference file shared by every copy of the program.
class AppearancePreference final {
public:
    AppearancePreference(BuilderRecord& record, SetState setState, std::string preferencesFile);
    ~AppearancePreference();

    // Started once by initState and not awaited: applies the stored appearance.
    QCoro::Task<> _loadSettings();
    // Run by the appearance toggle and not awaited: flips the appearance and stores it.
    QCoro::Task<> _toggleTheme();

private:
    BuilderRecord& m_record;
    SetState m_setState;
    std::unique_ptr<PreferenceStore> m_store; // opened on first use, shared by both routines
};
