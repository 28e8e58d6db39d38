#include "AcknowledgementsFile.h"
#include "AcknowledgementsMarkdown.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The generated file's sections: a level-2 heading "<source> <version>" followed by the blocks up to the
// next one; each section's licence texts are its code blocks.
struct Section {
    QString heading;
    QStringList licences;
};

QList<Section> sections()
{
    const std::optional<QString> text = AcknowledgementsFile::read(QStringLiteral(VISTREL_ACKNOWLEDGEMENTS));
    EXPECT_TRUE(text.has_value()) << "readable as the About window reads it";
    QList<Section> found;
    for (const AcknowledgementsBlock& block : AcknowledgementsMarkdown::blocks(text.value_or(QString()))) {
        if (block.richText.startsWith(QLatin1String("<h2>"))) {
            found.append({block.richText.mid(4).chopped(5), {}});
        } else if (block.kind == AcknowledgementsBlock::Kind::code && !found.isEmpty()) {
            found.last().licences.append(block.richText);
        }
    }
    return found;
}

const Section* sectionOf(const QList<Section>& all, const QString& source)
{
    for (const Section& section : all) {
        if (section.heading.startsWith(source + QLatin1Char(' '))) {
            return &section;
        }
    }
    return nullptr;
}

TEST(GeneratedAcknowledgements, NameEveryLibraryWeUseWithItsLicenceText)
{
    const QList<Section> all = sections();
    // By source package: Qt, FFmpeg, libmpv, libheif, x265, libplist, SQLite, OpenSSL, QCoro, zlib,
    // cmark-gfm and the Breeze icons.
    for (const char* source : {"qt6-base", "ffmpeg", "mpv", "libheif", "x265", "libplist", "sqlite3",
                               "openssl", "qcoro", "zlib", "cmark-gfm", "breeze-icons"}) {
        const Section* section = sectionOf(all, QString::fromLatin1(source));
        ASSERT_TRUE(section) << source;
        ASSERT_FALSE(section->licences.isEmpty()) << source;
        EXPECT_GT(section->licences.first().size(), 200) << source << ": a licence, not a stub";
        EXPECT_TRUE(section->licences.first().contains(QLatin1String("Copyright"), Qt::CaseInsensitive))
            << source;
    }
}

TEST(GeneratedAcknowledgements, HoldEveryPackageThatTheBuiltProgramsNeed)
{
    const QList<Section> all = sections();
    QSet<QString> sonames;
    const QRegularExpression needed(QStringLiteral("\\(NEEDED\\).*\\[([^\\]]+)\\]"));
    for (const QString& program : QStringLiteral(VISTREL_ACKNOWLEDGED_PROGRAMS).split(QLatin1Char('|'))) {
        const QString dynamic = run(QStringLiteral("readelf"), {QStringLiteral("-d"), program});
        for (const QRegularExpressionMatch& match : needed.globalMatch(dynamic)) {
            sonames.insert(match.captured(1));
        }
    }
    ASSERT_GT(sonames.size(), 10);
    for (const QString& soname : sonames) {
        // Any path ending in the library's name.
        const QString owners =
            run(QStringLiteral("dpkg-query"), {QStringLiteral("-S"), QStringLiteral("*/") + soname});
        const QString package =
            owners.section(QLatin1Char(':'), 0, 0).section(QLatin1Char(','), 0, 0).trimmed();
        ASSERT_FALSE(package.isEmpty()) << soname.toStdString();
        const QString source =
            run(QStringLiteral("dpkg-query"),
                {QStringLiteral("-W"), QStringLiteral("--showformat=${source:Package}"), package});
        EXPECT_TRUE(sectionOf(all, source)) << soname.toStdString() << " from " << source.toStdString();
    }
}

} // namespace
