#include "host/window_identity.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace windowidentity {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// The X server's connection when the windows are X11's (other platforms, the offscreen one
// among them, may offer the interface without being the one that shows the windows).
xcb_connection_t* x11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace

void setStartupId(QWidget& window, const QByteArray& startupId) {
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.internalWinId()),
                        atom(connection, "_NET_STARTUP_ID"), atom(connection, "UTF8_STRING"), 8,
                        quint32(startupId.size()), startupId.constData());
    xcb_flush(connection);
}

// The launch's "remove" message of the desktop's start-up notification, to the root window in
// pieces of 20 bytes, the first of the type that begins a message, the ending NUL included.
void endStartup(QWidget& window, const QByteArray& startupId) {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !window.internalWinId())
        return;
    QByteArray quoted;
    for (const char c : startupId) {
        if (c == ' ' || c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    const QByteArray message = "remove: ID=" + quoted + '\0';
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    for (qsizetype at = 0; at < message.size(); at += 20) {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = xcb_window_t(window.internalWinId());
        event.type = at == 0 ? begin : more;
        std::memcpy(event.data.data8, message.constData() + at,
                    size_t(std::min<qsizetype>(20, message.size() - at)));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
    }
    xcb_flush(connection);
}

void setNativeClass(QWidget& window, const QString& name) {
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    // Instance and class, each ended by a NUL.
    const QByteArray utf8 = name.toUtf8();
    const QByteArray value = utf8 + '\0' + utf8 + '\0';
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window.internalWinId()),
                        XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, quint32(value.size()),
                        value.constData());
    xcb_flush(connection);
}

} // namespace windowidentity
