// The built program as a site app whose profile's small files are not what it wrote: a FIFO that
// nobody writes to, a link to /dev/zero, a file of gigabytes, in the place of the zoom, the
// window's size, the permission answers and the added words at once. The app starts and shows its
// site in its usual time, says what it ignored, ends when told, and the next save of each file
// puts a file of its own in that place.
#include "e2e/support/program_under_test.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// What a start of the app takes on a busy machine, the other tests' bound too; a reader that
// waits on a FIFO or reads /dev/zero never gets there.
constexpr int startTimeoutMs = 30000;

enum class Thing { Fifo, DeviceLink, HugeFile };

void put(Thing thing, const QString& file) {
    switch (thing) {
    case Thing::Fifo:
        ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0) << file.toStdString();
        break;
    case Thing::DeviceLink:
        ASSERT_TRUE(QFile::link("/dev/zero", file));
        break;
    case Thing::HugeFile: {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(out.resize(qint64(8) << 30)); // sparse: no room taken on the disk
        break;
    }
    }
}

bool isOwnFileHolding(const QString& file, const QByteArray& part) {
    const QFileInfo info(file);
    return info.isFile() && !info.isSymLink() && info.size() < 4096 &&
           readFile(file).contains(part);
}

class ProfileFilesInThePlace : public ProgramOnDisplay,
                               public ::testing::WithParamInterface<Thing> {
protected:
    void SetUp() override {
        ProgramOnDisplay::SetUp();
        m_exe = copyProgramFolder(m_root.filePath("Shop"), "Shop.exe");
        writeFile(m_root.filePath("Shop/app_config.txt"), m_server.url("/").toUtf8());
        // A field that has the focus: the engine checks its spelling, and reads its word list.
        m_server.answer("/", "<!doctype html><title>Home</title>"
                             "<textarea autofocus spellcheck=true>helo wrld</textarea>");
        m_profile = m_home + "/.local/share/Veltorum/Tessarine/WebProfiles/Shop";
        ASSERT_TRUE(QDir().mkpath(m_profile));
    }

    QString inProfile(const QString& name) const { return m_profile + "/" + name; }

    QString m_exe;
    QString m_profile;
};

TEST_P(ProfileFilesInThePlace, TheAppStartsInItsUsualTimeAndItsNextSavesReplaceThem) {
    const QStringList files{"zoom.json", "window.json", "permissions.json",
                            "Custom Dictionary.txt"};
    for (const QString& name : files)
        ASSERT_NO_FATAL_FAILURE(put(GetParam(), inProfile(name)));

    QElapsedTimer started;
    started.start();
    const std::unique_ptr<RunningProgram> program = startProgram(m_exe, m_home, m_root.path());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_server.requests().contains("GET /"); }, startTimeoutMs))
        << program->standardError().toStdString();
    const QString window = waitForWindow("Shop", startTimeoutMs - int(started.elapsed()));
    ASSERT_FALSE(window.isEmpty()) << program->standardError().toStdString();
    std::printf("Shown %lld ms after the start\n", static_cast<long long>(started.elapsed()));

    // The zoom is saved at each change: Ctrl+plus, as a user presses it, again until it has
    // reached a page that may not have the keyboard yet.
    xdotool({"windowfocus", "--sync", window});
    bool zoomed = false;
    for (int attempt = 0; attempt < 5 && !zoomed; ++attempt) {
        xdotool({"key", "ctrl+equal"});
        zoomed = QTest::qWaitFor(
            [&] { return isOwnFileHolding(inProfile("zoom.json"), "\"127.0.0.1\""); }, 2000);
    }
    EXPECT_TRUE(zoomed);

    // The engine's own word list, which it reads to its end, is gone before it could be read.
    const QFileInfo words(inProfile("Custom Dictionary.txt"));
    EXPECT_FALSE(words.isSymLink() || (words.exists() && !isOwnFileHolding(words.filePath(), "")));

    // The window's size is saved as the app ends.
    program->process->terminate();
    ASSERT_TRUE(program->process->waitForFinished(15000)) << "the app did not end";
    const std::string errors = program->standardError().toStdString();
    EXPECT_EQ(program->process->exitStatus(), QProcess::NormalExit) << errors;
    EXPECT_TRUE(isOwnFileHolding(inProfile("window.json"), "\"width\"")) << errors;
    for (const char* name : {"zoom.json", "window.json", "permissions.json"})
        EXPECT_NE(errors.find(("Ignoring " + inProfile(name)).toStdString()), std::string::npos)
            << name << ": " << errors;
    EXPECT_NE(errors.find(("Removing " + inProfile("Custom Dictionary.txt")).toStdString()),
              std::string::npos)
        << errors;
}

INSTANTIATE_TEST_SUITE_P(, ProfileFilesInThePlace,
                         ::testing::Values(Thing::Fifo, Thing::DeviceLink, Thing::HugeFile),
                         [](const ::testing::TestParamInfo<Thing>& info) {
                             switch (info.param) {
                             case Thing::Fifo:
                                 return "Fifo";
                             case Thing::DeviceLink:
                                 return "LinkToADevice";
                             case Thing::HugeFile:
                                 return "FileOfGigabytes";
                             }
                             return "";
                         });

} // namespace
