// The lock and the name that keep one copy per profile folder, in one process: a second claim on a
// held lock whose holder does not answer, and the socket names formed for folders.
#include "toolkit/single_instance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SingleInstance, AClaimOnAHeldLockWaitsItsPatienceForAnAnswerAndNoLonger) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.filePath("WebProfiles/Shop"); // made by the claim
    const QString name = serverNameFor(folder, root.path().toStdString());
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
}

TEST(SingleInstance, ServerNamesAreShortAndOnePerFolder) {
    const QString longFolder =
        "/home/someone/.local/share/Veltorum/Tessarine/WebProfiles/" + QString(300, 'A');
    const std::string runtime = "/run/user/1000";
    const QString a = serverNameFor("/home/a/WebProfiles/Shop", runtime);
    EXPECT_EQ(a, serverNameFor("/home/a/WebProfiles/Shop", runtime));
    EXPECT_NE(a, serverNameFor("/home/a/WebProfiles/Shop2", runtime));
    EXPECT_NE(a, serverNameFor("/home/b/WebProfiles/Shop", runtime));
#ifndef _WIN32
    EXPECT_TRUE(a.startsWith("/run/user/1000/tessarine-")) << a.toStdString();
    EXPECT_LE(serverNameFor(longFolder, runtime).toUtf8().size(), 100);
    // A runtime folder too long for a socket path, a relative one, or none: a plain name, which
    // Qt places in the temporary folder.
    for (const std::optional<std::string>& unusable :
         {std::optional<std::string>("/" + std::string(60, 'r')), std::optional<std::string>("run"),
          std::optional<std::string>(""), std::optional<std::string>()}) {
        const QString plain = serverNameFor(longFolder, unusable);
        EXPECT_FALSE(plain.contains('/')) << plain.toStdString();
        EXPECT_EQ(plain, serverNameFor(longFolder, std::nullopt));
    }
#endif
}

} // namespace
