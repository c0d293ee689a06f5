#pragma once

#include "builder/builder_record.h"
#include "builder/builder_services.h"

#include <QCoroTask>
#include <QString>

#include <string>

// The installer behind the install button: validates the form, fills the install folder with a
// clone of the running program, writes and runs the shortcut script, logs each step and opens the
// folder. Owned by the builder screen's state; lives as long as the record it writes.
class Installer final {
public:
    Installer(BuilderRecord& record, SetState setState, BuilderServices services);

    // One installation. Raises nothing: everything it has to report goes into the log.
    QCoro::Task<> _build();

    // Copies the folder tree under source into target (created when missing). Blocking.
    void _copyDir(const std::string& source, const std::string& target);

    // Appends "• <message>\n" to the log through the change-and-rebuild call.
    void _updateLog(const QString& message);

private:
    // The installation proper, from forming the folders to opening the install folder; any
    // failure leaves it as an exception.
    QCoro::Task<> install(const std::string& name, const std::string& address,
                          const std::string& iconPath);

    BuilderRecord& m_record;
    SetState m_setState;
    BuilderServices m_services;
};
