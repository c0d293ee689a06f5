#include "e2e/support/window_loss.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>

namespace {

// Runs one checked request on a connection of its own, so that the server has handled it before
// the answer.
bool checked(const std::function<xcb_void_cookie_t(xcb_connection_t*)>& request) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_generic_error_t* error = xcb_request_check(connection, request(connection));
    const bool done = error == nullptr;
    std::free(error);
    xcb_disconnect(connection);
    return done;
}

} // namespace

bool destroyWindow(const QString& windowId) {
    return checked([&windowId](xcb_connection_t* connection) {
        return xcb_destroy_window_checked(connection, windowId.toUInt());
    });
}

bool killClientOf(const QString& windowId) {
    return checked([&windowId](xcb_connection_t* connection) {
        return xcb_kill_client_checked(connection, windowId.toUInt());
    });
}
