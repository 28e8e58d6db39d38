#include "Fixtures.h"
#include "TemporaryFolderTest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct CommandRun {
    int exitCode = -1;
    QJsonObject json;
    QString errors;
};

CommandRun run(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VISTREL_EDITOR), arguments);
    EXPECT_TRUE(process.waitForFinished(240000));
    return {process.exitCode(), QJsonDocument::fromJson(process.readAllStandardOutput()).object(),
            QString::fromUtf8(process.readAllStandardError())};
}

class EditorCommand : public TemporaryFolderTest {};

} // namespace

TEST_F(EditorCommand, CreatesATrimmedDraftAndReportsItsChecksums)
{
    const QString source = Fixtures::path(QStringLiteral("h264-audio.mp4"));
    const CommandRun created =
        run({"create", source, "--title", "Bars", "--trim", "0.5", "1.5", "--thumbnail-at", "0.2"});
    ASSERT_EQ(created.exitCode, 0) << created.errors.toStdString();
    const QJsonObject asset = created.json["draft"].toObject()["asset"].toObject();
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        asset["sourceChecksum"].toString(),
        QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()));
    EXPECT_NEAR(created.json["lastEncodedInfo"].toObject()["duration"].toDouble(), 1.0, 0.05);
    EXPECT_DOUBLE_EQ(created.json["draft"].toObject()["thumbnail"].toObject()["timestamp"].toDouble(), 0.2);
    EXPECT_FALSE(created.json["publish"].toBool());

    const CommandRun digest = run({"checksum", asset["url"].toString()});
    EXPECT_EQ(digest.exitCode, 0);
    EXPECT_NE(digest.json["sha256"].toString(), asset["checksum"].toString())
        << "the stored file is scrambled";
    QFile::remove(asset["url"].toString());
}

TEST_F(EditorCommand, AThrownErrorIsItsTextOnStandardErrorAndStatusOne)
{
    const CommandRun untitled = run({"create", Fixtures::path(QStringLiteral("h264.mp4"))});
    EXPECT_EQ(untitled.exitCode, 1);
    EXPECT_TRUE(untitled.errors.trimmed().endsWith(QStringLiteral("Please enter a title for your vistrel")));
    const CommandRun unreadable = run({"checksum", path("missing.mov")});
    EXPECT_EQ(unreadable.exitCode, 1);
}
