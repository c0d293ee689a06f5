/*
 * Defines the abstract window manager's destructor out of line.
 */
#include "toolkit/window_manager.h"

WindowManager::~WindowManager() = default;
