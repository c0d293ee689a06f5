#include "builder/velto_web_view_builder.h"
// placeholder until the builder screen lands
VeltoWebViewBuilder::VeltoWebViewBuilder() : m_services(BuilderServices::real()) {}
VeltoWebViewBuilder::VeltoWebViewBuilder(BuilderServices services) : m_services(std::move(services)) {}
std::unique_ptr<ScreenState> VeltoWebViewBuilder::createState() const { return nullptr; }
