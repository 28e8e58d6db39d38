#pragma once

#include "IpcError.h"

#include <QJsonValue>
#include <QString>

// The message of a route that carries none.
struct IpcNone {};

// How one message or reply type crosses the connection as JSON; decoding throws
// IpcError(invalidMessage) for a value of another type.
template <typename T> struct IpcCodec;

template <> struct IpcCodec<QString> {
    static QJsonValue encode(const QString& value) { return value; }
    static QString decode(const QJsonValue& value)
    {
        if (!value.isString()) {
            throw IpcError(IpcError::Code::invalidMessage, QStringLiteral("Expected text"));
        }
        return value.toString();
    }
};

template <> struct IpcCodec<bool> {
    static QJsonValue encode(bool value) { return value; }
    static bool decode(const QJsonValue& value)
    {
        if (!value.isBool()) {
            throw IpcError(IpcError::Code::invalidMessage, QStringLiteral("Expected a Boolean"));
        }
        return value.toBool();
    }
};

template <> struct IpcCodec<IpcNone> {
    static QJsonValue encode(const IpcNone&) { return QJsonValue::Null; }
    static IpcNone decode(const QJsonValue& value)
    {
        if (!value.isNull() && !value.isUndefined()) {
            throw IpcError(IpcError::Code::invalidMessage, QStringLiteral("Expected no message"));
        }
        return {};
    }
};

// A named route with its message and reply types; both ends use the same definition.
template <typename Message, typename Reply> struct IpcRoute {
    using MessageType = Message;
    using ReplyType = Reply;

    QString name;
};
