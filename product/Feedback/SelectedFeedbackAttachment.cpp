/*
 * Checks a chosen URL, records the file's facts, and later loads its bytes for upload. choose()
 * looks at metadata without opening the file, while read() opens it through RegularFile and
 * applies the caller's limit, since the file may have changed in between. Failures in reading
 * become messages that name the file.
 */
#include "SelectedFeedbackAttachment.h"

#include "ByteCountFormatter.h"
#include "FeedbackAttachmentError.h"
#include "RegularFile.h"
#include "RegularFileError.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <cstring>
#include <sys/stat.h>

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

std::optional<SelectedFeedbackAttachment> SelectedFeedbackAttachment::choose(const QUrl& url)
{
    if (!url.isLocalFile()) {
        return std::nullopt;
    }
    // The canonical path is empty when the file doesn't exist. As links are resolved here, two
    // links to one file give the same URL.
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0 ||
        !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    const QUrl resolved = QUrl::fromLocalFile(path);
    QString filename = resolved.fileName();
    if (filename.isEmpty()) {
        filename = QStringLiteral("attachment");
    }
    return SelectedFeedbackAttachment{QUuid::createUuid(), resolved, filename, qint64(status.st_size),
                                      contentTypeFor(filename)};
}

std::optional<QString> SelectedFeedbackAttachment::contentTypeFor(const QString& filename)
{
    // MatchExtension goes by the name alone, and the default type, application/octet-stream,
    // counts as unknown.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(filename, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault()) {
        return std::nullopt;
    }
    return type.name();
}

FeedbackUploadAttachment SelectedFeedbackAttachment::read(qint64 maximumBytes) const
{
    try {
        RegularFile file(url.toLocalFile(), maximumBytes);
        return FeedbackUploadAttachment(filename, contentType, file.readAll());
    } catch (const RegularFileError& error) {
        switch (error.kind()) {
        case RegularFileError::Kind::notRegular:
        case RegularFileError::Kind::symbolicLink:
            throw FeedbackAttachmentError(
                QStringLiteral("The file “%1” is not a regular file.").arg(filename));
        case RegularFileError::Kind::tooLarge: {
            const QString limit =
                ByteCountFormatter(ByteCountFormatter::CountStyle::file).string(maximumBytes);
            throw FeedbackAttachmentError(QStringLiteral("“%1” is larger than %2.").arg(filename, limit));
        }
        // Leaves the switch for the general message below, which adds the system's reason.
        case RegularFileError::Kind::unreadable:
            break;
        }
        // Both texts go into one arg() call, so a %2 inside the file name is not taken for a
        // placeholder.
        throw FeedbackAttachmentError(QStringLiteral("The file “%1” couldn’t be opened: %2.")
                                          .arg(filename, systemReason(error.code())));
    }
}
