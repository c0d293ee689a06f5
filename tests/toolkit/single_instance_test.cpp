// The lock and the name that keep one copy per profile folder, in one process: a second claim on a
// held lock whose holder does not answer, the socket names formed for folders, and a claim where
// no socket can be had.
#include "support/environment_table.h"
#include "toolkit/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

TEST(SingleInstance, AClaimOnAHeldLockWaitsItsPatienceForAnAnswerAndNoLonger) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.filePath("WebProfiles/Shop"); // made by the claim
    const ServerName name =
        serverNameFor(folder, lookupIn({{"XDG_RUNTIME_DIR", root.path().toStdString()}}));
    ASSERT_FALSE(name.name.isEmpty()) << name.whyNone.toStdString();
    SingleInstance first(folder, name);
    ASSERT_EQ(first.claim(std::chrono::milliseconds(0)), SingleInstance::Claim::First);
    first.listen();

    // The holder cannot answer while this thread waits inside the second claim: a hung holder.
    SingleInstance second(folder, name);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(second.claim(std::chrono::milliseconds(400)), SingleInstance::Claim::NoAnswer);
    EXPECT_GE(clock.elapsed(), 400);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(second.holderProcessId(), QCoreApplication::applicationPid());
    EXPECT_EQ(second.whyUnreachable(), QString()) << "it merely did not answer";
}

TEST(SingleInstance, ServerNamesAreShortAndOnePerFolder) {
    QTemporaryDir runtime; // made closed to others, as a session's runtime folder is
    ASSERT_TRUE(runtime.isValid());
    const auto env = lookupIn({{"XDG_RUNTIME_DIR", runtime.path().toStdString()}});
    const QString longFolder =
        "/home/someone/.local/share/Veltorum/Tessarine/WebProfiles/" + QString(300, 'A');
    const QString a = serverNameFor("/home/a/WebProfiles/Shop", env).name;
    EXPECT_EQ(a, serverNameFor("/home/a/WebProfiles/Shop", env).name);
    EXPECT_NE(a, serverNameFor("/home/a/WebProfiles/Shop2", env).name);
    EXPECT_NE(a, serverNameFor("/home/b/WebProfiles/Shop", env).name);
#ifndef _WIN32
    EXPECT_TRUE(a.startsWith(runtime.path() + "/tessarine-")) << a.toStdString();
    EXPECT_LE(serverNameFor(longFolder, env).name.toUtf8().size(), 100);
#else
    EXPECT_FALSE(a.contains('/'));
#endif
}

#ifndef _WIN32
// Something that is no folder of ours where the socket's folder must go: the first start runs (the
// lock says so), a later one ends at once, saying why, instead of waiting for an answer that
// cannot come.
TEST(SingleInstance, WithoutAPlaceForTheSocketALaterStartEndsAtOnceSayingWhy) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString blocked = root.filePath(QStringLiteral("tessarine-%1").arg(::geteuid()));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString folder = root.filePath("WebProfiles/Shop");
    const ServerName name =
        serverNameFor(folder, lookupIn({{"TMPDIR", root.path().toStdString()}}));
    EXPECT_TRUE(name.name.isEmpty());
    EXPECT_TRUE(name.whyNone.contains(blocked)) << name.whyNone.toStdString();

    SingleInstance first(folder, name);
    ASSERT_EQ(first.claim(std::chrono::milliseconds(0)), SingleInstance::Claim::First);
    first.listen();
    SingleInstance second(folder, name);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(second.claim(std::chrono::milliseconds(5000)), SingleInstance::Claim::NoAnswer);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(second.whyUnreachable(), name.whyNone);
}

// A name that cannot be taken (a folder of things stands there): the copy runs on and says in
// words why later starts cannot reach it.
TEST(SingleInstance, ANameThatCannotBeTakenIsReportedInWords) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString taken = root.filePath("tessarine-0123");
    ASSERT_TRUE(QDir().mkpath(taken + "/inside"));
    SingleInstance first(root.filePath("WebProfiles/Shop"), ServerName{taken, {}});
    ASSERT_EQ(first.claim(std::chrono::milliseconds(0)), SingleInstance::Claim::First);
    ::testing::internal::CaptureStderr();
    first.listen();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "Later starts of this app cannot reach it at " + taken.toStdString() +
                        ": a folder stands at that name.\n");
    EXPECT_EQ(said.find("Unknown error"), std::string::npos) << said;
}
#endif

} // namespace
