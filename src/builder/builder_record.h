#pragma once

#include "builder/widgets/text_editing_controller.h"

#include <QString>

#include <functional>

// The builder state record: one per run, held by the builder screen's state from its creation
// until the program ends. The two controllers are edited in place by their fields; every other
// field changes only through the screen's change-and-rebuild call.
struct BuilderRecord {
    TextEditingController nameController;
    TextEditingController urlController;
    QString iconPath; // full path of the chosen icon file; empty while none is chosen
    QString logText;  // the operations log
    bool isBuilding = false;
    bool isDark = false;
};

// The screen's change-and-rebuild call, as handed to the pieces that change the record.
using SetState = std::function<void(const std::function<void()>& change)>;
