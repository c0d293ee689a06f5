/*
 * Only the interface's virtual destructor, defined here rather than in the header.
 */
#include "site/links/web_view_controller.h"

WebViewController::~WebViewController() = default;
