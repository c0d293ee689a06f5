#pragma once

// An app installed as the installer leaves it, for tests that run the real program from its
// install folder: the program under the app's name in <local app data>/VeltoApps/<name> (local app
// data is XDG_DATA_HOME under the test's home), its configuration and icon, and the launchers the
// real script-host stand-in made from the app's shortcut script.

#include <QString>

// Installs `name` under `home`, showing `address`; fails the test when the launchers cannot be
// made. Returns the app's executable.
QString installLikeTheInstaller(const QString& home, const QString& name, const QString& address);
