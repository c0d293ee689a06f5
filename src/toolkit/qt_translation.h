#pragma once

#include <QCoroTask>

// Qt's own texts (the undo and copy menu of a text field, the buttons and tool tips of its print
// and file dialogs) in Arabic, like the rest of the program. Read off the user-interface thread
// and put in place after the first frame: nothing the first frame shows comes from Qt's texts.
// Without the translation installed on the machine, Qt's texts stay in English.
QCoro::Task<> installQtTranslation();
