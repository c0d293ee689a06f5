#pragma once

#include <Qt>

class QCoreApplication;
class QLocale;

// Qt's own texts in the system's language: the standard dialogs (file dialog, print dialog) and
// buttons (Open, Cancel) speak the language that LC_ALL, LC_MESSAGES or LANG name, and run right
// to left where it is written so. The program's own screens keep their own texts and direction.
namespace systemlanguage {

// Loads Qt's translations (qtbase, qtwebengine) for `language` from Qt's translations folder into
// `app`, those there are. Returns how many were loaded.
int install(QCoreApplication& app, const QLocale& language);

// The same for the system's language.
int install(QCoreApplication& app);

// The direction of the language the loaded translations speak: right to left where Qt's
// translation says so, else left to right.
Qt::LayoutDirection direction();

} // namespace systemlanguage
