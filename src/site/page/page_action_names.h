#pragma once

class QWebEnginePage;

// The engine names the actions of a page's context menu (back, copy, open the link...) in
// English whatever the program's language; these give them the program's Arabic names. Set when a
// menu is about to show, so that a start creates none of the actions.
namespace pageactions {

void nameInArabic(QWebEnginePage* page);

} // namespace pageactions
