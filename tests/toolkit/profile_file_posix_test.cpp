// The profile's small files on real files: what is read and what is refused (a FIFO, devices, a
// folder, a file of gigabytes), each refusal reported, and a write that puts a regular file in the
// place of whatever stood there without going through a link. A reader that waits ends the test
// program on the alarm instead of holding it for good.
#include "toolkit/profile_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 64 KiB, that is 65536 bytes; the cases below sit exactly at it, one byte past it and far past
// it.
constexpr qint64 limit = 64 << 10;

class ProfileFile : public ::testing::Test {
protected:
    // Each test arms a 20-second alarm before anything can block, and TearDown cancels it so that
    // it cannot fire during a later test.
    void SetUp() override {
        ::alarm(20);
        ASSERT_TRUE(m_temp.isValid());
    }
    void TearDown() override { ::alarm(0); }

    QString path(const QString& name) const { return m_temp.filePath(name); }

    void makeFifo(const QString& file) const {
        // Fails the test unless the FIFO is made, with access for its owner only.
        ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    }
    // A file that says it holds `size` bytes, with no room taken on the disk.
    void makeSparse(const QString& file, qint64 size) const {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(out.resize(size));
    }
    void makeFile(const QString& file, const QByteArray& bytes) const {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }

    QTemporaryDir m_temp;
};

TEST_F(ProfileFile, OnlyARegularFileWithinTheLimitIsReadAndEveryOtherThingIsReported) {
    makeFifo(path("fifo"));
    // A link to the FIFO must be reported as a FIFO too, so the check judges what the link leads
    // to.
    ASSERT_TRUE(QFile::link(path("fifo"), path("link to fifo")));
    ASSERT_TRUE(QFile::link("/dev/zero", path("zero")));
    // 8 << 30 is 8589934592, the byte count the report must name.
    makeSparse(path("huge"), qint64(8) << 30);
    // 65537 bytes, one past the limit, gets its own wording, different from the huge file's.
    makeSparse(path("one byte too many"), limit + 1);
    ASSERT_TRUE(QDir().mkdir(path("folder")));
    // Exactly 65536 bytes is read whole: the limit is inclusive.
    makeFile(path("at the limit"), QByteArray(limit, 'x'));
    makeFile(path("small"), R"({"width": 900})");
    ASSERT_TRUE(QFile::link(path("small"), path("link to small")));
    // The link points at a name that is never made, so it must read like a missing file: no bytes
    // and nothing on stderr.
    ASSERT_TRUE(QFile::link(path("gone"), path("dangling")));

    const struct {
        QString name;
        std::optional<QByteArray> bytes;
        const char* reported; // nullptr: nothing on stderr
    } cases[] = {
        {"fifo", std::nullopt, "a FIFO"},
        {"link to fifo", std::nullopt, "a FIFO"},
        {"zero", std::nullopt, "a device"},
        {"huge", std::nullopt, "8589934592 bytes"},
        {"one byte too many", std::nullopt, "more than such a file holds"},
        {"folder", std::nullopt, "a folder"},
        {"at the limit", QByteArray(limit, 'x'), nullptr},
        {"small", QByteArray(R"({"width": 900})"), nullptr},
        {"link to small", QByteArray(R"({"width": 900})"), nullptr},
        {"dangling", std::nullopt, nullptr},
        {"missing", std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        const std::optional<QByteArray> bytes = profilefile::read(path(c.name), limit);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(bytes, c.bytes) << c.name.toStdString();
        if (c.reported) {
            // Each refusal names the path after "Ignoring " and, after the colon, the reason text
            // from the table.
            EXPECT_NE(errors.find("Ignoring " + path(c.name).toStdString() + ": "),
                      std::string::npos)
                << errors;
            EXPECT_NE(errors.find(c.reported), std::string::npos) << errors;
        } else {
            EXPECT_EQ(errors, "") << c.name.toStdString();
        }
    }
}

TEST_F(ProfileFile, ForAFileReadElsewhereEverythingButARegularFileWithinTheLimitIsRemoved) {
    makeFifo(path("fifo"));
    ASSERT_TRUE(QFile::link("/dev/zero", path("zero")));
    makeSparse(path("huge"), qint64(8) << 30);
    makeFile(path("small"), "helo\n");
    ASSERT_TRUE(QDir().mkdir(path("folder")));

    const struct {
        const char* name;
        bool removed;
    } cases[] = {{"fifo", true},   {"zero", true},     {"huge", true},
                 {"small", false}, {"missing", false}, {"folder", false}};
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        // Expected true for every case but the folder, including the removed entries and the name
        // that never existed.
        const bool free = profilefile::removeUnlessReadable(path(c.name), limit);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        const QFileInfo info(path(c.name));
        // isSymLink catches a link that still stands even when its target is gone; a removed entry
        // must be gone entirely, and the missing name never existed.
        EXPECT_EQ(info.exists() || info.isSymLink(), !c.removed && c.name != QString("missing"))
            << c.name;
        // A "Removing" line is expected for each removed entry and also for the folder, which is
        // reported but kept.
        EXPECT_EQ(errors.find("Removing " + path(c.name).toStdString()) != std::string::npos,
                  c.removed || c.name == QString("folder"))
            << c.name << ": " << errors;
        // A folder is the user's: reported, never removed.
        EXPECT_EQ(free, c.name != QString("folder")) << c.name;
    }
    // The readable file survived with its bytes unchanged.
    QFile small(path("small"));
    ASSERT_TRUE(small.open(QIODevice::ReadOnly));
    EXPECT_EQ(small.readAll(), "helo\n");
}

TEST_F(ProfileFile, AWriteReplacesWhateverStandsInItsPlaceAndFollowsNoLink) {
    makeFifo(path("fifo"));
    ASSERT_TRUE(QFile::link("/dev/zero", path("zero")));
    makeSparse(path("huge"), qint64(8) << 30);
    makeFile(path("elsewhere"), "not the program's");
    ASSERT_TRUE(QFile::link(path("elsewhere"), path("link")));

    // A FIFO, a link to a device, a huge sparse file, a link to another file, and a path whose
    // folder does not exist yet; each must end as a regular file holding {}.
    for (const char* name : {"fifo", "zero", "huge", "link", "new folder/file"}) {
        const QString file = path(name);
        // An empty message means the write succeeded.
        EXPECT_EQ(profilefile::write(file, "{}"), QString()) << name;
        const QFileInfo info(file);
        EXPECT_TRUE(info.isFile() && !info.isSymLink()) << name;
        EXPECT_EQ(profilefile::read(file, limit), QByteArray("{}")) << name;
    }
    // The link was replaced, not written through: the file it pointed to keeps its own bytes.
    QFile elsewhere(path("elsewhere"));
    ASSERT_TRUE(elsewhere.open(QIODevice::ReadOnly));
    EXPECT_EQ(elsewhere.readAll(), "not the program's");
}

TEST_F(ProfileFile, AWriteThatCannotBeMadeSaysWhy) {
    // A folder in the file's place is the user's, never removed.
    ASSERT_TRUE(QDir().mkpath(path("folder/inside")));
    // A non-empty message reports the refusal, and the folder's contents stay in place.
    EXPECT_NE(profilefile::write(path("folder"), "{}"), QString());
    EXPECT_TRUE(QFileInfo(path("folder/inside")).isDir());
}

} // namespace
