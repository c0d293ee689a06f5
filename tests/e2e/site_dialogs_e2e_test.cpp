// The real program as a site app whose page loops on alert(): the window system's close request
// of the window still ends the program, with the page's dialog up.
#include "e2e/support/close_request.h"
#include "e2e/support/program_under_test.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(SiteDialogs, ClosingTheWindowEndsTheProgramWhileThePageLoopsOnAlert) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under xvfb-run";
    QTemporaryDir root(QString::fromLatin1(shortTemporaryFolder));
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

    // The window may have been made anew for the web view after it first showed: ask for it again.
    const QString shown = waitForWindow("Nag", 30000);
    ASSERT_TRUE(requestClose(shown));
    EXPECT_TRUE(program->process->waitForFinished(20000))
        << "the close request was ignored: " << program->standardError().toStdString();
    EXPECT_EQ(program->process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->process->exitCode(), 0);
}

} // namespace
