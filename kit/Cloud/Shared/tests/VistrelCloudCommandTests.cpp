#include "TemporaryFolderTest.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int status = -1;
    QList<QJsonObject> lines; // standard output, one JSON object a line
    QString errors;
};

class VistrelCloudCommandTest : public TemporaryFolderTest {
protected:
    Outcome run(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral(VISTREL_CLOUD_PATH), QStringList{"--db", path("db")} + arguments);
        EXPECT_TRUE(process.waitForFinished(120000));
        Outcome outcome;
        outcome.status = process.exitCode();
        for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty()) {
                QJsonParseError error;
                const QJsonDocument document = QJsonDocument::fromJson(line, &error);
                EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
                outcome.lines.append(document.object());
            }
        }
        outcome.errors = QString::fromUtf8(process.readAllStandardError());
        return outcome;
    }
};

} // namespace

TEST_F(VistrelCloudCommandTest, SeedsBrowsesQueriesAndDownloads)
{
    const Outcome seeded = run({"seed-demo"});
    ASSERT_EQ(seeded.status, 0) << seeded.errors.toStdString();
    EXPECT_EQ(seeded.lines.first()["seeded"].toArray().size(), 12);

    const Outcome pages = run({"pages"});
    ASSERT_EQ(pages.status, 0) << pages.errors.toStdString();
    const QJsonArray catalogPages = pages.lines.first()["pages"].toArray();
    ASSERT_EQ(catalogPages.size(), 2);
    EXPECT_EQ(catalogPages[0].toObject()["sections"].toArray().size(), 2);

    const Outcome query =
        run({"query", "--category", "landscape", "--sort", "popularityScore", "--limit", "2"});
    ASSERT_EQ(query.status, 0) << query.errors.toStdString();
    QList<qint64> scores;
    for (const QJsonObject& page : query.lines) {
        for (const QJsonValue& record : page["records"].toArray()) {
            EXPECT_EQ(record.toObject()["category"].toString(), "landscape");
            scores.append(record.toObject()["popularityScore"].toInteger());
        }
    }
    EXPECT_EQ(scores.size(), 4);
    EXPECT_TRUE(std::is_sorted(scores.crbegin(), scores.crend()));
    EXPECT_FALSE(query.lines.last()["more"].toBool());

    const Outcome download = run({"download", "aurora-ridge", path("out")});
    ASSERT_EQ(download.status, 0) << download.errors.toStdString();
    EXPECT_DOUBLE_EQ(download.lines[download.lines.size() - 2]["progress"].toDouble(), 1.0);
    const QJsonObject files = download.lines.last()["files"].toObject();
    EXPECT_EQ(files.size(), 5);
    EXPECT_TRUE(QFile::exists(files["video"].toString()));
}

TEST_F(VistrelCloudCommandTest, BadInputEndsWithOneLineAndAFailingStatus)
{
    const QList<QStringList> cases{
        {},
        {"query", "--limit", "0"},
        {"query", "--category", "jazz"},
        {"download", "../../etc", path("out")},
        {"download", "missing", path("out")},
        {"pages"},
    };
    for (const QStringList& arguments : cases) {
        const Outcome outcome = run(arguments);
        EXPECT_NE(outcome.status, 0) << arguments.join(' ').toStdString();
        EXPECT_TRUE(outcome.lines.isEmpty()) << arguments.join(' ').toStdString();
        EXPECT_EQ(outcome.errors.trimmed().count('\n'), 0) << outcome.errors.toStdString();
        EXPECT_TRUE(outcome.errors.startsWith("vistrel-cloud: ")) << outcome.errors.toStdString();
    }
    EXPECT_FALSE(QDir(path("out")).exists() && !QDir(path("out")).isEmpty());
}

TEST_F(VistrelCloudCommandTest, SeedsABulkDatabase)
{
    const Outcome seeded = run({"seed-bulk", "30", "--profiles", "50", "--periods", "3"});
    ASSERT_EQ(seeded.status, 0) << seeded.errors.toStdString();
    EXPECT_EQ(seeded.lines.first(), QJsonObject({{"vistrels", 30}, {"profiles", 50}, {"periods", 3}}));
    const Outcome query = run({"query", "--limit", "400"});
    ASSERT_EQ(query.status, 0) << query.errors.toStdString();
    EXPECT_EQ(query.lines.first()["records"].toArray().size(), 30);
    EXPECT_EQ(run({"seed-bulk", "-1"}).status, 1);
}
