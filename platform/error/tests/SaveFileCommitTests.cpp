#include "SaveFileCommit.h"
#include "TemporaryFolderTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Lowers the process's file-size limit for one test; writes past it fail instead of killing the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lowered{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

using SaveFileCommitTest = TemporaryFolderTest;

} // namespace

TEST_F(SaveFileCommitTest, AShortWriteLeavesTheOldFileWhole)
{
    const QString target = writeFile(QStringLiteral("settings.plist"), QByteArray("old contents"));
    {
        const FileSizeLimit limit(10000);
        QSaveFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Under the write buffer's size: the whole failure comes when the tail is written.
        ASSERT_EQ(file.write(QByteArray(12000, 'x')), 12000);
        EXPECT_FALSE(commitSaveFile(file));
    }
    QFile read(target);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), QByteArray("old contents"));
    EXPECT_EQ(QDir(path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("settings.plist")})
        << "no temporary file left";
}

TEST_F(SaveFileCommitTest, AWholeWriteReplacesTheFile)
{
    const QString target = writeFile(QStringLiteral("settings.plist"), QByteArray("old contents"));
    QSaveFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(12000, 'x'));
    EXPECT_TRUE(commitSaveFile(file));
    EXPECT_EQ(QFileInfo(target).size(), 12000);
}
