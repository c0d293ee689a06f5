#pragma once

class CustomWords;
class QMenu;
class QWebEngineView;

// The spelling entries of the page's right-click menu: on a misspelt word of a text field, its
// suggestions (each replaces the word) and "add to dictionary", above the other entries, in place
// of the first few suggestions the engine's standard menu shows. Nothing for any other place, nor
// for a word the user has added to the dictionary in this run.
namespace spellingmenu {

void addTo(QMenu& menu, QWebEngineView& view, CustomWords& words);

} // namespace spellingmenu
