#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <optional>

// Frames on the connection: a 4-byte big-endian length, then that many bytes of one JSON object.
// A frame longer than the cap is refused before its bytes are kept.
class IpcFrameBuffer {
public:
    static constexpr qsizetype defaultCap = 64 * 1024;

    explicit IpcFrameBuffer(qsizetype cap = defaultCap) : cap_(cap) {}

    // Throws IpcError(frameTooLarge) when the encoded object exceeds `cap`.
    static QByteArray encode(const QJsonObject& object, qsizetype cap = defaultCap);

    void append(const QByteArray& bytes) { pending_ += bytes; }
    // Whether bytes of an incomplete frame are kept.
    bool hasPending() const { return !pending_.isEmpty(); }
    // The next complete frame, or nothing while one is still incomplete. Throws IpcError for a frame
    // over the cap (frameTooLarge) or one that is not a JSON object (malformedFrame, saying what it is).
    std::optional<QJsonObject> next();

    // What a JSON value is, for messages: "an array", "a number", "text", ...
    static QString kindOf(const QJsonValue& value);

private:
    qsizetype cap_;
    QByteArray pending_;
};
