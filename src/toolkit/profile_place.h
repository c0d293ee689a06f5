#pragma once

#include <QString>

// Where an installed app keeps its persistent web profile. Start-up needs the place before the web
// engine is loaded (the profile's lock lives there), the site page to open the profile in it.
//
// The places are formed from the fixed maker and product names, never from the application name:
// every copy sets its own application name, and Qt's default places follow it.
namespace profileplace {

// The folder name of an app's web profile: the window title, percent-encoded where it could not be
// a plain folder name ("..", separators, control characters, an empty title).
QString folderName(const QString& windowTitle);

// The profile's own folder, under the user's data folder:
// .../Veltorum/Tessarine/WebProfiles/<name>.
QString storageFolder(const QString& windowTitle);

// The profile's cache, under the user's cache folder: .../Veltorum/Tessarine/WebProfiles/<name>.
QString cacheFolder(const QString& windowTitle);

// The folders that hold every app's profile and every app's cache:
// .../Veltorum/Tessarine/WebProfiles under the user's data and cache folders.
QString storageRoot();
QString cacheRoot();

} // namespace profileplace
