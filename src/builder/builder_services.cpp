/*
 * Fills the builder's outside-world hooks with the platform's own functions, the system browser
 * launcher and a preferences.json file inside the platform's preferences folder.
 */
#include "builder/builder_services.h"

#include "core/paths.h"
#include "platform/executable_path.h"
#include "platform/process.h"
#include "platform/user_folders.h"

BuilderServices BuilderServices::real() {
    BuilderServices services;
    services.executablePath = &platform::executablePath;
    services.environment = &platform::environmentVariable;
    services.runProcess = &platform::runProcess;
    services.openUrl = systemBrowserLauncher();
    services.preferencesFile =
        paths::native::join(platform::preferencesFolder(), "preferences.json");
    return services;
}
