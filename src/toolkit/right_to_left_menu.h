#pragma once

class QMenu;

// Makes a menu right to left, its entries' texts included. Qt paints an entry's text in the
// application's direction, not the menu's: in a left-to-right application, a menu set right to
// left alone mirrors its columns (the check mark and the shortcut change sides) but still puts
// every entry's text against the left side.
void makeRightToLeft(QMenu& menu);
