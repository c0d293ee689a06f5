#include "builder/installer.h"
// placeholder until the installer lands
Installer::Installer(BuilderRecord& record, SetState setState, BuilderServices services) : m_record(record), m_setState(std::move(setState)), m_services(std::move(services)) {}
QCoro::Task<> Installer::_build() { co_return; }
void Installer::_copyDir(const std::string&, const std::string&) {}
void Installer::_updateLog(const QString&) {}
