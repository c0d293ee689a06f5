#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The desktop's choice between a dark and a light look, handed to the engine so that a page's
// `prefers-color-scheme` follows it. The engine itself follows neither Qt's palette nor the GTK
// theme, and it takes the choice only when it starts.
namespace darkpreference {

// Whether the desktop asks for a dark look: the freedesktop portal's
// org.freedesktop.appearance color-scheme when a portal is running, else the GTK theme (GTK_THEME,
// then the GTK settings files); nothing when the desktop says nothing. Windows: nothing (the
// engine reads the system's choice there itself).
std::optional<bool> ofDesktop();

// The two halves of ofDesktop(). The portal's answer: only a portal already running is asked,
// and nothing at all when no session bus can be found (no DBUS_SESSION_BUS_ADDRESS and no
// XDG_RUNTIME_DIR/bus): the bus Qt would start then has no portal on it, and starting it takes
// longer than the rest of the read. Blocks for the portal's answer, half a second at most.
std::optional<bool> ofPortal();
// The GTK theme's answer: GTK_THEME, then the GTK settings files; a file read, no waiting.
std::optional<bool> ofGtkTheme();

// The portal's answer to Read("org.freedesktop.appearance", "color-scheme"): 1 is dark, 2 light,
// 0 (or anything else) no preference.
std::optional<bool> fromPortalAnswer(const QVariant& answer);

// A GTK theme name asks for the dark look when it is a dark variant ("Adwaita-dark",
// "Adwaita:dark", "Yaru-Dark").
bool isDarkThemeName(const QString& themeName);

// What GTK's settings file (gtk-3.0/settings.ini, gtk-4.0/settings.ini) says: its
// gtk-application-prefer-dark-theme, else its theme name; nothing when it says neither.
std::optional<bool> fromGtkSettings(const QByteArray& settingsIni);

// Hands the choice to the engine for the whole run: call before the first profile is made. A
// choice already in QTWEBENGINE_CHROMIUM_FLAGS stays.
void handToEngine(bool dark);

} // namespace darkpreference
