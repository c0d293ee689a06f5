// The real program as a site app whose page loops on alert(): the window system's close request
// of the window still ends the program, with the page's dialog up.
#include "e2e/support/program_under_test.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace {

// What a window manager sends when the user clicks a window's close button: WM_DELETE_WINDOW.
bool requestClose(const QString& windowId) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return false;
    auto atom = [connection](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = windowId.toUInt();
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
    xcb_disconnect(connection);
    return true;
}

// Disabled: in some runs (two to six in ten here) the first close request, sent to the window as
// it is then, does not end the program: it stays in the page dialog's loop with the window shown,
// and a second close request ends it. Why the first is lost is not found yet.
TEST(SiteDialogs, DISABLED_ClosingTheWindowEndsTheProgramWhileThePageLoopsOnAlert) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under xvfb-run";
    QTemporaryDir root;
    RecordingHttpServer server;
    server.answerWith("<!doctype html><title>Nag</title><p>nag</p>"
                      "<script>setTimeout(() => { for (;;) alert('again'); }, 300);</script>");
    const QString exe = copyProgramFolder(root.filePath("Nag"), "Nag.exe");
    QFile config(root.filePath("Nag/app_config.txt"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(server.url("/").toUtf8());
    config.close();

    auto program = startProgram(exe, root.filePath("home"), root.path());
    ASSERT_FALSE(waitForWindow("Nag", 30000).isEmpty()) << program->standardError().toStdString();
    // The page's dialog is titled with the page's host.
    const QString dialog = waitForWindowMatching("127\\.0\\.0\\.1", 30000);
    ASSERT_FALSE(dialog.isEmpty()) << "no dialog of the page came up";

    // The window as it is now, not as it first showed: once the web view is in, the window
    // system's window is made anew under another id, and a request sent to the first one is lost.
    const QStringList windows = windowsTitled("Nag");
    ASSERT_EQ(windows.size(), 1);
    ASSERT_NE(dialog, windows.front());
    ASSERT_TRUE(requestClose(windows.front()));
    EXPECT_TRUE(program->process->waitForFinished(20000))
        << "the close request was ignored: " << program->standardError().toStdString();
    EXPECT_EQ(program->process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->process->exitCode(), 0);
}

} // namespace
