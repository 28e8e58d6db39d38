#include "AboutWindowController.h"
#include "AcknowledgementsFile.h"
#include "AcknowledgementsMarkdown.h"
#include "AcknowledgementsModel.h"
#include "TemporaryFolderTest.h"

#include <QSignalSpy>
#include <QStringEncoder>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using AcknowledgementsFileTest = TemporaryFolderTest;

TEST_F(AcknowledgementsFileTest, ReadsUtf8AndByteOrderMarkedTextOnly)
{
    const QString text = QStringLiteral(u"# Thanks\n\nto Zoë, \u00a9 2024\n");
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QStringEncoder utf8Bom(QStringConverter::Utf8, QStringConverter::Flag::WriteBom);
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<QString> expected;
    } cases[] = {
        {"plain UTF-8", text.toUtf8(), text},
        {"UTF-8 with a mark", utf8Bom.encode(text), text},
        {"UTF-16 with a mark", utf16.encode(text), text},
        {"empty", QByteArray(), QString()},
        {"Latin-1 is not UTF-8", text.toLatin1(), std::nullopt},
        {"a stray continuation byte",
         QByteArray("abc\x80"
                    "def"),
         std::nullopt},
    };
    for (const auto& c : cases) {
        const QString file = writeFile(QString::fromLatin1(c.name) + QStringLiteral(".md"), c.bytes);
        EXPECT_EQ(AcknowledgementsFile::read(file), c.expected) << c.name;
    }
}

TEST_F(AcknowledgementsFileTest, RefusesWhatIsNotASmallRegularFile)
{
    EXPECT_EQ(AcknowledgementsFile::read(path(QStringLiteral("missing.md"))), std::nullopt);
    EXPECT_EQ(AcknowledgementsFile::read(makeFolder(QStringLiteral("folder.md"))), std::nullopt);
    // A FIFO nobody writes to: refused at once, never waited on.
    const QString fifo = path(QStringLiteral("fifo.md"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(AcknowledgementsFile::read(fifo), std::nullopt);

    const QString limit =
        writeFile(QStringLiteral("limit.md"), QByteArray(AcknowledgementsFile::maximumSize, 'a'));
    EXPECT_EQ(AcknowledgementsFile::read(limit).value_or(QString()).size(),
              AcknowledgementsFile::maximumSize);
    const QString large = writeFile(QStringLiteral("large.md"), QByteArray(17 * 1024 * 1024, 'a'));
    EXPECT_EQ(AcknowledgementsFile::read(large), std::nullopt);
}

TEST(AcknowledgementsMarkdown, RendersEachTopLevelBlockWithTheGithubExtensionsInQtRichText)
{
    const QList<AcknowledgementsBlock> blocks = AcknowledgementsMarkdown::blocks(
        QStringLiteral("# Acknowledgements\n\nSee <https://www.qt.io/> and ~~nothing~~ else.\n\n"
                       "| Package | Licence |\n|---|---|\n| zlib | Zlib |\n\n"
                       "- [x] done\n- [ ] open\n\n"
                       "```text\nCopyright <c> 2024\n    indented\n```\n\n"
                       "<script>alert(1)</script>\n\n[click](javascript:alert(1))\n"));
    ASSERT_EQ(blocks.size(), 7);
    EXPECT_EQ(blocks[0].richText, QStringLiteral("<h1>Acknowledgements</h1>"));
    EXPECT_TRUE(
        blocks[1].richText.contains(QStringLiteral("<a href=\"https://www.qt.io/\">https://www.qt.io/</a>")));
    EXPECT_TRUE(blocks[1].richText.contains(QStringLiteral("<s>nothing</s>")));
    EXPECT_TRUE(blocks[2].richText.startsWith(QStringLiteral("<table border=\"1\"")));
    EXPECT_TRUE(blocks[2].richText.contains(QStringLiteral("<td>zlib</td>")));
    EXPECT_TRUE(blocks[3].richText.contains(QStringLiteral(u"\u2611 done")));
    EXPECT_TRUE(blocks[3].richText.contains(QStringLiteral(u"\u2610 open")));
    EXPECT_FALSE(blocks[3].richText.contains(QStringLiteral("<input")));
    EXPECT_EQ(blocks[4].kind, AcknowledgementsBlock::Kind::code);
    EXPECT_TRUE(blocks[4].richText.contains(QStringLiteral("Copyright &lt;c&gt; 2024\n    indented")));
    EXPECT_TRUE(blocks[4].richText.startsWith(QStringLiteral("<pre style=\"white-space: pre-wrap;\"")));
    EXPECT_EQ(blocks[1].kind, AcknowledgementsBlock::Kind::text);
    EXPECT_FALSE(blocks[5].richText.contains(QStringLiteral("<script"))) << "raw HTML is dropped";
    EXPECT_FALSE(blocks[6].richText.contains(QStringLiteral("javascript:"))) << "unsafe links are emptied";
    EXPECT_TRUE(AcknowledgementsMarkdown::blocks(QString()).isEmpty());
}

using AcknowledgementsModelTest = TemporaryFolderTest;

TEST_F(AcknowledgementsModelTest, LoadsOffTheMainThreadAndLeavesNoRowsForAFileItCannotRead)
{
    AcknowledgementsModel model;
    QSignalSpy loaded(&model, &AcknowledgementsModel::loaded);
    model.setSource(QUrl::fromLocalFile(writeFile(QStringLiteral("a.md"), "# One\n\nTwo\n")));
    EXPECT_TRUE(model.loading());
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_FALSE(model.loading());
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0), AcknowledgementsModel::RichTextRole),
              QStringLiteral("<h1>One</h1>"));

    model.setSource(QUrl::fromLocalFile(writeFile(QStringLiteral("latin1.md"), "caf\xe9\n")));
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_EQ(model.rowCount(), 0) << "not UTF-8: the empty box";
}

TEST(AcknowledgementsModel, LinksGoToTheAboutWindowsOpener)
{
    QList<QUrl> opened;
    AboutWindowController::shared().setUrlOpener([&opened](const QUrl& url) { opened.append(url); });
    const AcknowledgementsModel model;
    model.openLink(QStringLiteral("https://www.qt.io/"));
    AboutWindowController::shared().setUrlOpener({});
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://www.qt.io/"))});
}

} // namespace
