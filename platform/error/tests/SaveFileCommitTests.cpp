#include "FileSizeLimit.h"
#include "SaveFileCommit.h"
#include "TemporaryFolderTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <gtest/gtest.h>

namespace {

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
