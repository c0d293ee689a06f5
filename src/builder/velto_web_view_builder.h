#pragma once

#include "builder/builder_services.h"
#include "toolkit/screen.h"

#include <memory>

// The home screen of builder mode. Carries no settings; start-up makes it with the real services.
class VeltoWebViewBuilder final : public Screen {
public:
    VeltoWebViewBuilder();
    explicit VeltoWebViewBuilder(BuilderServices services);

    std::unique_ptr<ScreenState> createState() const override;

private:
    BuilderServices m_services;
};
