/*
 * Writes a feedback request and its files as multipart/form-data bytes. multipartBody() runs
 * writeBody() twice over the same input: first with a counter to learn the size, then with a
 * writer into the reserved buffer. The two append functions use the same part writers, so a part
 * added alone has the same layout as one in the full body; they don't write the closing line.
 */
#include "MultipartBody.h"

#include <QUuid>

namespace {

// Counts the bytes of a body, or appends them: one layout serves the reservation and the writing.
class BodyWriter {
public:
    // A null body means count only. A non-null one is borrowed and must outlive the writer.
    explicit BodyWriter(QByteArray* body) : body_(body) {}

    void put(QByteArrayView bytes)
    {
        if (body_) {
            body_->append(bytes);
        }
        size_ += bytes.size();
    }
    qsizetype size() const { return size_; }

private:
    QByteArray* body_;
    qsizetype size_ = 0;
};

// A field title with the value Hi and the boundary B takes 57 bytes: 3 for the delimiter, 40 from
// there to the name, 5 for the name, 5 for the quote and blank line, 2 for the value and 2 for the
// last line break.
void writeFormField(BodyWriter& writer, const QString& name, const std::optional<QString>& value,
                    const QByteArray& boundary)
{
    if (!value) {
        return;
    }
    writer.put("--");
    writer.put(boundary);
    writer.put("\r\nContent-Disposition: form-data; name=\"");
    writer.put(name.toUtf8());
    writer.put("\"\r\n\r\n");
    writer.put(value->toUtf8());
    writer.put("\r\n");
}

void writeFilePart(BodyWriter& writer, const FeedbackUploadAttachment& attachment, const QByteArray& boundary)
{
    writer.put("--");
    writer.put(boundary);
    writer.put("\r\nContent-Disposition: form-data; name=\"");
    writer.put(MultipartBody::filePartName.toUtf8());
    writer.put("\"; filename=\"");
    writer.put(MultipartBody::escapedFileName(attachment.filename).toUtf8());
    writer.put("\"\r\nContent-Type: ");
    // An attachment without a type still gets a Content-Type line, with the generic binary type.
    writer.put(attachment.contentType.value_or(MultipartBody::defaultFileType).toUtf8());
    writer.put("\r\n\r\n");
    writer.put(attachment.data);
    writer.put("\r\n");
}

void writeBody(BodyWriter& writer, const CreateFeedbackRequest& request,
               const QList<FeedbackUploadAttachment>& attachments, const QByteArray& boundary)
{
    writeFormField(writer, QStringLiteral("productId"), request.productId, boundary);
    writeFormField(writer, QStringLiteral("title"), request.title, boundary);
    writeFormField(writer, QStringLiteral("description"), request.description, boundary);
    writeFormField(writer, QStringLiteral("creatorEmail"), request.creatorEmail, boundary);
    writeFormField(writer, QStringLiteral("userId"), request.userId, boundary);
    writeFormField(writer, QStringLiteral("topicId"), request.topicId, boundary);
    std::optional<QString> category;
    if (request.category) {
        category = toRaw(*request.category);
    }
    writeFormField(writer, QStringLiteral("category"), category, boundary);
    for (const FeedbackUploadAttachment& attachment : attachments) {
        writeFilePart(writer, attachment, boundary);
    }
    // The two hyphens after the boundary mark the end of the whole body; without them this would
    // read as the start of another part.
    writer.put("--");
    writer.put(boundary);
    writer.put("--\r\n");
}

} // namespace

QString MultipartBody::newBoundary()
{
    return boundaryPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QByteArray MultipartBody::multipartBody(const CreateFeedbackRequest& request,
                                        const QList<FeedbackUploadAttachment>& attachments,
                                        const QString& boundary)
{
    // Converted once for both passes, which must see identical input or the reserved size would
    // not match.
    const QByteArray boundaryBytes = boundary.toUtf8();
    BodyWriter counter(nullptr);
    writeBody(counter, request, attachments, boundaryBytes);
    QByteArray body;
    body.reserve(counter.size());
    BodyWriter writer(&body);
    writeBody(writer, request, attachments, boundaryBytes);
    return body;
}

void MultipartBody::appendFormField(const QString& name, const std::optional<QString>& value,
                                    const QString& boundary, QByteArray& body)
{
    BodyWriter writer(&body);
    writeFormField(writer, name, value, boundary.toUtf8());
}

void MultipartBody::appendFilePart(const FeedbackUploadAttachment& attachment, const QString& boundary,
                                   QByteArray& body)
{
    BodyWriter writer(&body);
    writeFilePart(writer, attachment, boundary.toUtf8());
}

QString MultipartBody::escapedFileName(const QString& name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    // A line break in a name would end the header line early and let the rest be read as another
    // header.
    escaped.replace(QLatin1Char('\r'), QLatin1Char(' '));
    escaped.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return escaped;
}
