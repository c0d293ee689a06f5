#pragma once

#include "site/site_services.h"
#include "toolkit/screen.h"

#include <QString>

// The site page lives in a module of its own, the tessarine_site library in data/lib/ (main.cpp
// has its file name from the build as TESSARINE_SITE_MODULE_FILE), loaded only when the program
// starts as a site app: linking the web engine into the executable would make every builder start
// pay for loading it.
inline constexpr char siteModuleEntry[] = "tessarine_make_site_page";

// The module's entry: makes the site page for an address. The caller owns the result.
using MakeSitePage = Screen* (*)(const QString& url, const SiteServices& services);
