#include "IpcFrameBuffer.h"

#include "IpcError.h"

#include <QJsonDocument>
#include <QtEndian>

QByteArray IpcFrameBuffer::encode(const QJsonObject& object, qsizetype cap)
{
    const QByteArray payload = QJsonDocument(object).toJson(QJsonDocument::Compact);
    if (payload.size() > cap) {
        throw IpcError(
            IpcError::Code::frameTooLarge,
            QStringLiteral("A frame of %1 bytes exceeds the limit of %2").arg(payload.size()).arg(cap));
    }
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian(quint32(payload.size()), frame.data());
    return frame + payload;
}

std::optional<QJsonObject> IpcFrameBuffer::next()
{
    if (pending_.size() < 4) {
        return std::nullopt;
    }
    const quint32 length = qFromBigEndian<quint32>(pending_.constData());
    if (qsizetype(length) > cap_) {
        pending_.clear();
        throw IpcError(IpcError::Code::frameTooLarge,
                       QStringLiteral("A frame of %1 bytes exceeds the limit of %2").arg(length).arg(cap_));
    }
    if (pending_.size() < 4 + qsizetype(length)) {
        return std::nullopt;
    }
    const QByteArray payload = pending_.mid(4, length);
    pending_.remove(0, 4 + qsizetype(length));
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        throw IpcError(IpcError::Code::malformedFrame,
                       QStringLiteral("A frame is not a JSON object: %1").arg(error.errorString()));
    }
    return document.object();
}
