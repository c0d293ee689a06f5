// What an app opened and closed in the engine host leaves behind in the host: nothing of its
// window, and the memory it freed goes back to the system, so that apps opened and closed all day
// beside another do not make the host grow. The real program; the closed app's icon has many
// sizes, so that what its window would leave stands out of the engine's own ups and downs.
#include "e2e/support/close_request.h"
#include "e2e/support/program_under_test.h"
#include "e2e/support/window_icons.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr int windowTimeoutMs = 30000;

// The resident memory of the process's main heap in MiB: where its user-interface thread, and so
// every window's images, takes its memory from. The engine's other threads keep heaps of their
// own, which come and go with their work.
double heapMiB(qint64 processId) {
    const QByteArray smaps = readFile(QString("/proc/%1/smaps").arg(processId));
    bool inHeap = false;
    qint64 kib = 0;
    for (const QByteArray& line : smaps.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.value(0).contains('-') && !fields.value(0).endsWith(':'))
            inHeap = fields.value(5) == "[heap]";
        else if (inHeap && fields.value(0) == "Anonymous:")
            kib += fields.value(1).toLongLong();
    }
    return double(kib) / 1024.0;
}

// The main heap once it has stopped moving (two readings half a second apart within 0.25 MiB
// of each other); none when it still moves after 20 s.
std::optional<double> settledMiB(qint64 processId) {
    double last = heapMiB(processId);
    const bool settled = QTest::qWaitFor(
        [&] {
            QTest::qWait(500);
            const double now = heapMiB(processId);
            const bool still = std::abs(now - last) < 0.25;
            last = now;
            return still;
        },
        20000);
    return settled ? std::optional<double>(last) : std::nullopt;
}

// An icon with every size from 16 to 180 pixels: about 7.4 MiB once its images are read, under the
// 10 MiB that Qt's pixmap cache keeps at most, each image small enough to come from the heap.
QByteArray largeIcon(QRgb colour) {
    std::vector<std::pair<int, QRgb>> images;
    for (int size = 16; size <= 180; ++size)
        images.emplace_back(size, colour);
    return icoOf(images);
}

class EngineHostMemory : public ProgramOnDisplay {
protected:
    QString install(const QString& name, const QByteArray& icon) {
        const QString folder = m_root.filePath(name);
        const QString exe = copyProgramFolder(folder, name + ".exe");
        m_server.answer("/" + name,
                        "<!doctype html><title>" + name.toUtf8() +
                            "</title><p>here</p><script>setInterval(() => fetch('/beat/" +
                            name.toUtf8() + "'), 200);</script>");
        writeFile(folder + "/app_config.txt", m_server.url("/" + name).toUtf8());
        writeFile(folder + "/app.ico", icon);
        QFile::remove(folder + "/veltorum_tessarine.ico");
        return exe;
    }

    bool beating(const QString& name) const {
        const auto beats = [&] { return m_server.requests().count("GET /beat/" + name); };
        const qsizetype before = beats();
        return QTest::qWaitFor([&] { return beats() >= before + 3; }, 15000);
    }

    // Opens the app in the host, waits until its window shows its icon in every size, and closes
    // it as a window manager's close button does.
    void openAndClose(const QString& exe, const QString& name, int largestIcon) {
        auto later = startProgram(exe, m_home, m_root.path());
        ASSERT_TRUE(later->process->waitForFinished(15000)) << name.toStdString() << " went on";
        ASSERT_EQ(later->process->exitCode(), 0) << later->standardError().toStdString();
        ASSERT_TRUE(beating(name)) << name.toStdString() << "'s page does not answer";
        const QString window = waitForWindow(name, windowTimeoutMs);
        ASSERT_FALSE(window.isEmpty()) << name.toStdString() << " has no window";
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return windowIcons(window).count(largestIcon) == 1; }, 10000))
            << name.toStdString() << "'s window shows no icon of " << largestIcon;
        ASSERT_TRUE(requestClose(window));
        const QString lock =
            m_home + "/.local/share/Veltorum/Tessarine/WebProfiles/" + name + "/instance.lock";
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return windowsTitled(name).isEmpty() && !QFile::exists(lock); }, 15000))
            << name.toStdString() << " did not end";
    }
};

// The first app open, a second opened once and closed (what every first close leaves, the
// engine's own), then an app with an icon of many sizes opened and closed: the host's heap comes
// back to within a fraction of that icon, where it kept every image of it before.
TEST_F(EngineHostMemory, AnAppClosedBesideAnotherLeavesNothingOfItsWindowInTheHost) {
    const QByteArray smallIcon = icoOf({{16, 0xFFE53935}, {32, 0xFFE53935}, {48, 0xFFE53935}});
    const QString mail = install("Mail", smallIcon);
    const QString notes = install("Notes", smallIcon);
    const QString chat = install("Chat", largeIcon(0xFF43A047));

    auto host = startProgram(mail, m_home, m_root.path());
    ASSERT_TRUE(beating("Mail")) << host->standardError().toStdString();
    ASSERT_FALSE(waitForWindow("Mail", windowTimeoutMs).isEmpty());
    const qint64 hostId = host->process->processId();

    ASSERT_NO_FATAL_FAILURE(openAndClose(notes, "Notes", 48));
    const std::optional<double> settled = settledMiB(hostId);
    ASSERT_TRUE(settled) << "the host's memory did not settle";
    const double before = *settled;

    ASSERT_NO_FATAL_FAILURE(openAndClose(chat, "Chat", 180));
    ASSERT_EQ(host->process->state(), QProcess::Running) << host->standardError().toStdString();
    EXPECT_TRUE(beating("Mail"));
    // Kept, the icon's images alone would be 7.4 MiB.
    constexpr double allowedMiB = 3.0;
    double after = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            after = heapMiB(hostId);
            return after < before + allowedMiB;
        },
        15000))
        << "the host's main heap holds " << after - before << " MiB more after Chat closed ("
        << before << " MiB before it opened)";
}

} // namespace
