#include "RegularFile.h"
#include "RegularFileError.h"
#include "TemporaryFolderTest.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <sys/stat.h>

namespace {

class RegularFileTest : public TemporaryFolderTest {};

TEST_F(RegularFileTest, OnlyRegularFilesOfTheAllowedSizeAreRead)
{
    const QString folder = makeFolder("folder");
    writeFile("folder/plain.txt", "hello");
    writeFile("folder/sub/inner.txt", "inner");
    writeFile("folder/empty", "");
    const QString outside = writeFile("outside/secret.txt", "secret");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("folder/fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", path("folder/zero")));
    ASSERT_TRUE(QFile::link(outside, path("folder/out.txt")));
    ASSERT_TRUE(QFile::link(path("outside"), path("folder/linked")));

    using Kind = RegularFileError::Kind;
    const struct {
        const char* what;
        QString name; // inside the folder, or an absolute path opened as it is
        qint64 maximumSize;
        std::optional<Kind> refused;
        QByteArray contents;
    } cases[] = {
        {"a regular file", "plain.txt", 100, {}, "hello"},
        {"a regular file by its path", path("folder/plain.txt"), 100, {}, "hello"},
        {"a file in a subfolder", "sub/inner.txt", 100, {}, "inner"},
        {"an empty file", "empty", 0, {}, ""},
        {"a file of the allowed size", "plain.txt", 5, {}, "hello"},
        {"a file without a practical limit", "plain.txt", std::numeric_limits<qint64>::max(), {}, "hello"},
        {"a file larger than allowed", "plain.txt", 4, Kind::tooLarge, {}},
        {"a FIFO", "fifo", 100, Kind::notRegular, {}},
        {"a FIFO by its path", path("folder/fifo"), 100, Kind::notRegular, {}},
        {"/dev/zero", "/dev/zero", 100, Kind::notRegular, {}},
        {"a link to /dev/zero by its path", path("folder/zero"), 100, Kind::notRegular, {}},
        {"a link to /dev/zero in the folder", "zero", 100, Kind::symbolicLink, {}},
        {"a link out of the folder", "out.txt", 100, Kind::symbolicLink, {}},
        {"a linked subfolder", "linked/secret.txt", 100, Kind::symbolicLink, {}},
        {"a name up out of the folder", "../outside/secret.txt", 100, Kind::unreadable, {}},
        {"a folder", "sub", 100, Kind::notRegular, {}},
        {"a missing file", "missing.txt", 100, Kind::unreadable, {}},
        {"a missing file by its path", path("folder/missing.txt"), 100, Kind::unreadable, {}},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.what);
        const bool byPath = one.name.startsWith('/');
        const QString expectedPath = byPath ? one.name : QDir(folder).filePath(one.name);
        try {
            std::optional<RegularFile> file;
            if (byPath) {
                file.emplace(one.name, one.maximumSize);
            } else {
                file.emplace(folder, one.name, one.maximumSize);
            }
            EXPECT_FALSE(one.refused.has_value());
            EXPECT_EQ(file->path(), expectedPath);
            EXPECT_EQ(file->size(), one.contents.size());
            EXPECT_EQ(file->readAll(), one.contents);
        } catch (const RegularFileError& error) {
            ASSERT_TRUE(one.refused.has_value()) << error.localizedDescription().toStdString();
            EXPECT_EQ(error.kind(), *one.refused);
            EXPECT_TRUE(error.localizedDescription().startsWith("Could not read " + expectedPath + ": "))
                << error.localizedDescription().toStdString();
        }
    }
}

TEST_F(RegularFileTest, AFileThatGrowsWhileReadStopsAtTheLimit)
{
    const QString grown = writeFile("grown.txt", "12345");
    RegularFile file(grown, 5);
    QFile appending(grown);
    ASSERT_TRUE(appending.open(QIODevice::Append));
    appending.write(QByteArray(1 << 20, 'x'));
    appending.close();
    try {
        file.readAll();
        ADD_FAILURE() << "read past the limit";
    } catch (const RegularFileError& error) {
        EXPECT_EQ(error.kind(), RegularFileError::Kind::tooLarge);
        EXPECT_EQ(error.localizedDescription(), "Could not read " + grown + ": it has grown past 5 bytes");
    }
}

TEST_F(RegularFileTest, TheReasonOfATooLargeFileGivesTheLimit)
{
    const QString large = writeFile("large.txt", QByteArray(2001, 'x'));
    try {
        RegularFile file(large, 2000);
        ADD_FAILURE() << "opened";
    } catch (const RegularFileError& error) {
        EXPECT_EQ(error.localizedDescription(), "Could not read " + large + ": it is larger than 2000 bytes");
    }
}

} // namespace
