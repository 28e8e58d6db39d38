#include "IpcFrameBuffer.h"

#include "IpcError.h"

#include <QJsonArray>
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
    if (document.isObject()) {
        return document.object();
    }
    // A document holds an object or an array only; any JSON value parses as the one element of an array.
    const QJsonArray wrapped = QJsonDocument::fromJson('[' + payload + ']').array();
    if (wrapped.size() == 1) {
        throw IpcError(IpcError::Code::malformedFrame,
                       QStringLiteral("A frame is %1, not a JSON object").arg(kindOf(wrapped.first())));
    }
    throw IpcError(
        IpcError::Code::malformedFrame,
        QStringLiteral("A frame is not JSON: %1 at byte %2").arg(error.errorString()).arg(error.offset));
}

QString IpcFrameBuffer::kindOf(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a Boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("text");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("missing");
}
