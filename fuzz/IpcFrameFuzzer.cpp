// The daemon's frames, arriving in pieces of any size: each is a frame or an IpcError, and every frame
// read encodes to a frame that reads back equal.
#include "FuzzCheck.h"
#include "IpcError.h"
#include "IpcFrameBuffer.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size == 0) {
        return 0;
    }
    // The first byte chooses the piece size, so frames split anywhere are tried.
    const qsizetype piece = qsizetype(bytes[0]) + 1;
    const QByteArray data(reinterpret_cast<const char*>(bytes) + 1, qsizetype(size) - 1);
    IpcFrameBuffer frames;
    try {
        for (qsizetype at = 0; at < data.size(); at += piece) {
            frames.append(data.mid(at, piece));
            while (const std::optional<QJsonObject> frame = frames.next()) {
                IpcFrameBuffer again;
                again.append(IpcFrameBuffer::encode(*frame, IpcFrameBuffer::defaultCap * 2));
                fuzzCheck(again.next() == frame, "IPC frame");
            }
        }
    } catch (const IpcError&) {
    }
    return 0;
}
