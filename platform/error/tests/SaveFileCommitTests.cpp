#include "FileSizeLimit.h"
#include "SaveFileCommit.h"
#include "TemporaryFolderTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>

namespace {

using SaveFileCommitTest = TemporaryFolderTest;

} // namespace

// A short write and one the system refuses outright both leave the old file; a refused one keeps its
// reason in the error, not the cancellation.
TEST_F(SaveFileCommitTest, AShortWriteLeavesTheOldFileWhole)
{
    struct Case {
        const char* name;
        rlim_t limit;
        qsizetype size;
        std::optional<int> cause; // the error the file reports
    };
    const Case cases[] = {
        // Under the write buffer's size: the whole failure comes when the tail is written.
        {"short", 10000, 12000, std::nullopt},
        {"refused", 0, 100, EFBIG},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const QString target = writeFile(QStringLiteral("settings.plist"), QByteArray("old contents"));
        {
            const FileSizeLimit limit(test.limit);
            QSaveFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(QByteArray(test.size, 'x')), test.size);
            EXPECT_FALSE(commitSaveFile(file));
            if (test.cause) {
                EXPECT_EQ(file.errorString(), QString::fromLocal8Bit(std::strerror(*test.cause)));
            }
        }
        QFile read(target);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        EXPECT_EQ(read.readAll(), QByteArray("old contents"));
        EXPECT_EQ(QDir(path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("settings.plist")})
            << "no temporary file left";
    }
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
