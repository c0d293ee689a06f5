// The added words' file when something else stands in its place: a FIFO, a link to a device, a
// file larger than the engine's list can be. It is gone before the engine could read it, and
// adding a word neither waits nor reads without end, and leaves a list of the program's own there.
// The alarm ends a test program that waits.
#include "site/spelling/custom_words.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(CustomWordsFile, AnythingButTheEnginesListInItsPlaceIsReplacedByTheAddedWord) {
    QTemporaryDir folder;
    const QString fifo = folder.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = folder.filePath("zero");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString huge = folder.filePath("huge");
    {
        QFile out(huge);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(out.resize(qint64(1) << 30)); // sparse: takes no room
    }

    ::alarm(20);
    for (const QString& file : {fifo, zero, huge}) {
        ::testing::internal::CaptureStderr();
        CustomWords words(file);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("Removing " + file.toStdString()), std::string::npos) << errors;
        EXPECT_FALSE(QFileInfo(file).exists() || QFileInfo(file).isSymLink()) << file.toStdString();
        EXPECT_TRUE(words.add("helo")) << file.toStdString();
        EXPECT_TRUE(words.contains("helo"));
        const QFileInfo info(file);
        EXPECT_TRUE(info.isFile() && !info.isSymLink()) << file.toStdString();
        QFile list(file);
        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        EXPECT_EQ(list.readAll(), "helo\n") << file.toStdString();
    }
    ::alarm(0);
}

} // namespace
