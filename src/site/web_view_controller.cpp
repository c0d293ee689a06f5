/*
 * Gives the abstract web view controller its out-of-line virtual destructor.
 */
#include "site/web_view_controller.h"

WebViewController::~WebViewController() = default;
