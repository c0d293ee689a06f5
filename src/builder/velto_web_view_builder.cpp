/*
 * Hands out the builder screen's state. Each createState passes the stored services by value, so
 * every new state holds its own copy.
 */
#include "builder/velto_web_view_builder.h"

#include "builder/velto_web_view_builder_state.h"

VeltoWebViewBuilder::VeltoWebViewBuilder()
    : m_services(BuilderServices::real()) {}

VeltoWebViewBuilder::VeltoWebViewBuilder(BuilderServices services)
    : m_services(std::move(services)) {}

std::unique_ptr<ScreenState> VeltoWebViewBuilder::createState() const {
    return std::make_unique<VeltoWebViewBuilderState>(m_services);
}
