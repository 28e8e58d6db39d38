#pragma once

#include "IpcRoute.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QString>
#include <sys/types.h>

// Sends requests to an IpcServer: one connection, one request and one reply per call. The server
// must run as `serverUid` (root unless told otherwise), or nothing is sent.
class IpcClient {
public:
    explicit IpcClient(QString socketPath, uid_t serverUid = 0);

    QString socketPath() const { return socketPath_; }

    // The decoded reply; throws IpcError for a failed connection, an untrusted server, an error the
    // server replied or a reply of the wrong type.
    template <typename Message, typename Reply>
    QCoro::Task<Reply> send(const IpcRoute<Message, Reply>& route, Message message = {}) const
    {
        const QJsonValue reply = co_await request(route.name, IpcCodec<Message>::encode(message));
        co_return IpcCodec<Reply>::decode(reply);
    }

    QCoro::Task<QJsonValue> request(QString route, QJsonValue message) const;

private:
    QString socketPath_;
    uid_t serverUid_;
};
