#include "SelectedFeedbackAttachment.h"

#include "ByteCountFormatter.h"
#include "FeedbackAttachmentError.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor()
    {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

} // namespace

std::optional<SelectedFeedbackAttachment> SelectedFeedbackAttachment::choose(const QUrl& url)
{
    if (!url.isLocalFile()) {
        return std::nullopt;
    }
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
    const QMimeType type = QMimeDatabase().mimeTypeForFile(filename, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault()) {
        return std::nullopt;
    }
    return type.name();
}

FeedbackUploadAttachment SelectedFeedbackAttachment::read(qint64 maximumBytes) const
{
    const QByteArray path = QFile::encodeName(url.toLocalFile());
    // Non-blocking, so a FIFO put in the file's place cannot stall the open.
    const FileDescriptor file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        throw FeedbackAttachmentError(
            QStringLiteral("The file “%1” couldn’t be opened: %2.").arg(filename, systemReason(errno)));
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        throw FeedbackAttachmentError(QStringLiteral("The file “%1” is not a regular file.").arg(filename));
    }
    QByteArray data;
    char buffer[65536];
    while (data.size() <= maximumBytes) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FeedbackAttachmentError(
                QStringLiteral("The file “%1” couldn’t be read: %2.").arg(filename, systemReason(errno)));
        }
        if (count == 0) {
            break;
        }
        data.append(buffer, qsizetype(std::min<qint64>(count, maximumBytes + 1 - data.size())));
    }
    if (data.size() > maximumBytes) {
        const QString limit = ByteCountFormatter(ByteCountFormatter::CountStyle::file).string(maximumBytes);
        throw FeedbackAttachmentError(QStringLiteral("“%1” is larger than %2.").arg(filename, limit));
    }
    return FeedbackUploadAttachment(filename, contentType, data);
}
