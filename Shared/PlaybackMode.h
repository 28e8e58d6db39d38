#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

// When a queue moves on to its next item: after a number of loops of the video, or after a time.
class PlaybackMode {
public:
    enum class Kind { loops, duration };

    static PlaybackMode loops(qint64 count) { return PlaybackMode(Kind::loops, count, 0); }
    static PlaybackMode duration(double seconds) { return PlaybackMode(Kind::duration, 0, seconds); }

    Kind kind() const { return kind_; }
    // The payload of `loops`; 0 for a duration.
    qint64 loopCount() const { return loops_; }
    // The payload of `duration`; 0 for loops.
    double seconds() const { return seconds_; }

    QString title() const;
    std::optional<QString> shortLabel() const;
    QString symbolName() const;

    // {"type": "loops", "value": n} or {"type": "duration", "value": seconds}
    QJsonValue toJson() const;
    // An unknown "type" gives loops(1); other problems throw DecodingError.
    static PlaybackMode fromJson(const QJsonValue& value, const QString& codingPath = {});

    // Payloads compare numerically: +0 equals -0 and NaN equals nothing.
    bool operator==(const PlaybackMode& other) const;

private:
    PlaybackMode(Kind kind, qint64 loops, double seconds) : kind_(kind), loops_(loops), seconds_(seconds) {}

    Kind kind_;
    qint64 loops_;
    double seconds_;
};

size_t qHash(const PlaybackMode& mode, size_t seed = 0) noexcept;
