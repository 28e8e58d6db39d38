#include "IpcError.h"
#include "IpcFrameBuffer.h"

#include <QJsonDocument>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QByteArray header(quint32 length)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    return bytes;
}

IpcError::Code failureOf(IpcFrameBuffer& buffer)
{
    try {
        buffer.next();
    } catch (const IpcError& error) {
        return error.errorCode();
    }
    ADD_FAILURE() << "no error";
    return IpcError::Code::handlerFailed;
}

} // namespace

TEST(IpcFrameBufferTests, FramesArrivingInPiecesDecodeInOrder)
{
    const QByteArray stream = IpcFrameBuffer::encode({{"route", "ping"}, {"message", "a"}}) +
                              IpcFrameBuffer::encode({{"route", "killIdleassetsd"}});
    IpcFrameBuffer buffer;
    QList<QJsonObject> frames;
    for (const char byte : stream) {
        buffer.append(QByteArray(1, byte));
        while (const auto frame = buffer.next()) {
            frames << *frame;
        }
    }
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0].value("message").toString(), "a");
    EXPECT_EQ(frames[1].value("route").toString(), "killIdleassetsd");
}

TEST(IpcFrameBufferTests, RefusesFramesOverTheCapAndFramesThatAreNoObject)
{
    IpcFrameBuffer announcedTooLong(16);
    // Refused from the header alone, before the peer has sent (or we have kept) the payload.
    announcedTooLong.append(header(17));
    EXPECT_EQ(failureOf(announcedTooLong), IpcError::Code::frameTooLarge);

    const struct {
        const char* name;
        QByteArray payload;
    } malformed[] = {
        {"not JSON", "{nope"}, {"an array", "[1,2]"}, {"a bare string", "\"ping\""}, {"empty", ""}};
    for (const auto& item : malformed) {
        IpcFrameBuffer buffer;
        buffer.append(header(quint32(item.payload.size())) + item.payload);
        EXPECT_EQ(failureOf(buffer), IpcError::Code::malformedFrame) << item.name;
    }

    EXPECT_THROW(IpcFrameBuffer::encode({{"message", QString(100, 'x')}}, 64), IpcError);
}

TEST(IpcFrameBufferTests, ErrorsCrossAsValues)
{
    const IpcError error(IpcError::Code::peerRefused, "Refused peer pid 7");
    const IpcError decoded = IpcError::fromJson(error.toJson());
    EXPECT_EQ(decoded.errorCode(), IpcError::Code::peerRefused);
    EXPECT_EQ(decoded.message(), "Refused peer pid 7");
    // A code this side does not know still arrives as an error.
    EXPECT_EQ(IpcError::fromJson({{"code", "somethingNew"}, {"message", "x"}}).errorCode(),
              IpcError::Code::handlerFailed);
}
