/*
 * Builds the text section by section, each with a heading line that names the attachment. An
 * archive is written to a temporary file, and unzip is run on it first to list the member names
 * and then to print the diagnostics member; other data is decoded as UTF-8. A failed listing
 * becomes a short note in the text, so the remaining attachments are still described.
 */
#include "FeedbackReviewText.h"

#include "FeedbackScrubber.h"

#include <QProcess>
#include <QTemporaryFile>

namespace {

constexpr int toolTimeoutMilliseconds = 30000;

std::optional<QByteArray> unzip(const QStringList& arguments)
{
    QProcess process;
    process.start(FeedbackScrubber::unzipPath, arguments);
    // A timeout, a tool that does not start, a crash and a non-zero exit code all give no value.
    // That includes exit code 1, which FeedbackScrubber accepts from unzip.
    if (!process.waitForFinished(toolTimeoutMilliseconds) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

QString describeArchive(const FeedbackUploadAttachment& attachment)
{
    QTemporaryFile archive;
    // Another process reads this file by name, so the bytes must have left the buffer before unzip
    // starts.
    if (!archive.open() || archive.write(attachment.data) != attachment.data.size() || !archive.flush()) {
        return QStringLiteral("(the archive could not be read)");
    }
    const std::optional<QByteArray> listing = unzip({QStringLiteral("-Z1"), archive.fileName()});
    if (!listing) {
        return QStringLiteral("(the archive could not be read)");
    }
    const QStringList members = QString::fromUtf8(*listing).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QString text = QStringLiteral("Files in the archive:\n");
    for (const QString& member : members) {
        text += QStringLiteral("  ") + member + QLatin1Char('\n');
    }
    for (const QString& member : members) {
        // Takes the bare name or the name after a slash: "logs/wallpaper-diagnostics.json"
        // matches, "old-wallpaper-diagnostics.json" does not.
        if (member == FeedbackReviewText::diagnosticsMember ||
            member.endsWith(QLatin1Char('/') + FeedbackReviewText::diagnosticsMember)) {
            const std::optional<QByteArray> content =
                unzip({QStringLiteral("-p"), archive.fileName(), member});
            text += QLatin1Char('\n') + member + QStringLiteral(":\n") +
                    QString::fromUtf8(content.value_or(QByteArray())) + QLatin1Char('\n');
        }
    }
    return text;
}

} // namespace

QString FeedbackReviewText::describe(const QList<FeedbackUploadAttachment>& attachments)
{
    if (attachments.isEmpty()) {
        return QStringLiteral("Nothing is collected.");
    }
    QStringList sections;
    for (const FeedbackUploadAttachment& attachment : attachments) {
        QString section = QStringLiteral("— ") + attachment.filename + QStringLiteral(" —\n");
        if (attachment.contentType == QStringLiteral("application/zip")) {
            section += describeArchive(attachment);
        } else {
            section += QString::fromUtf8(attachment.data);
        }
        sections.append(section);
    }
    return sections.join(QStringLiteral("\n\n"));
}
