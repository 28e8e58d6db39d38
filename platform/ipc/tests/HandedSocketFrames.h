#pragma once

#include "EventWait.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStringList>

// Starts ipc-handed-socket-client with `arguments` and returns the frames its sender received: the
// greeting, then the reply or the refusal. It waits outside the event loop until the socket was handed
// over, so that a server of this thread accepts the connection only after that. Empty when the client
// did not get that far.
inline QList<QJsonObject> handedSocketFrames(QProcess& client, const QStringList& arguments)
{
    client.start(IPC_HANDED_SOCKET_CLIENT_PATH, arguments);
    if (!client.waitForReadyRead(30000) || client.readLine() != "ready\n") {
        return {};
    }
    QList<QJsonObject> frames;
    processEventsUntil([&] {
        while (client.canReadLine()) {
            frames << QJsonDocument::fromJson(client.readLine()).object();
        }
        return !frames.isEmpty() && !frames.last().contains("accepted");
    });
    return frames;
}
