#pragma once

#include "FeedbackMessages.h"
#include "FeedbackUploadAttachment.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The multipart form of a new feedback item with files: the present text fields in a fixed order, one
// "attachments" part per file, the closing line. Values are written as they are; only file names are
// escaped. The body is built in one buffer reserved at its final size.
class MultipartBody {
public:
    MultipartBody() = delete;

    static inline const QString boundaryPrefix = QStringLiteral("NorvaneFeedback-");
    static inline const QString defaultFileType = QStringLiteral("application/octet-stream");
    static inline const QString filePartName = QStringLiteral("attachments");

    // "NorvaneFeedback-" and a new upper-case UUID: 52 characters, new for each call.
    static QString newBoundary();

    // The attachments are read from `attachments`, not from the request's own list.
    static QByteArray multipartBody(const CreateFeedbackRequest& request,
                                    const QList<FeedbackUploadAttachment>& attachments,
                                    const QString& boundary);
    // Nothing for a field without a value; an empty value is written empty.
    static void appendFormField(const QString& name, const std::optional<QString>& value,
                                const QString& boundary, QByteArray& body);
    static void appendFilePart(const FeedbackUploadAttachment& attachment, const QString& boundary,
                               QByteArray& body);

    // Backslashes doubled, quotes escaped, CR and LF made blanks.
    static QString escapedFileName(const QString& name);
};
