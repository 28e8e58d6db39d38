#include "PlaybackMode.h"

#include "SharedJson.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <cmath>
#include <cstring>

namespace {

const QString times = QStringLiteral("\u00D7");

// Whole units of a finite number that fits 64 bits, truncated toward zero.
std::optional<qint64> truncated(double value)
{
    const double whole = std::trunc(value);
    if (!std::isfinite(whole) || whole < -9.2233720368547758e18 || whole >= 9.2233720368547758e18) {
        return std::nullopt;
    }
    return qint64(whole);
}

QString wholeText(double value)
{
    const std::optional<qint64> whole = truncated(value);
    return whole ? QString::number(*whole) : QString::number(value);
}

struct Label {
    double seconds;
    const char* title;
    const char* shortLabel;
    const char* symbol;
};

const Label durationLabels[] = {
    {30, "30 seconds", "30s", "30.arrow.trianglehead.clockwise"},
    {60, "1 minute", "1m", "60.arrow.trianglehead.clockwise"},
    {300, "5 minutes", "5m", "timer"},
    {900, "15 minutes", "15m", "timer"},
    {1800, "30 minutes", "30m", "timer"},
    {3600, "1 hour", "1h", "timer"},
};

const Label* listedDuration(double seconds)
{
    for (const Label& label : durationLabels) {
        if (label.seconds == seconds) {
            return &label;
        }
    }
    return nullptr;
}

} // namespace

QString PlaybackMode::title() const
{
    if (kind_ == Kind::loops) {
        if (loops_ == 1) {
            return QStringLiteral("Once");
        }
        if (loops_ == 2) {
            return QStringLiteral("Twice");
        }
        return QString::number(loops_) + times;
    }
    if (const Label* label = listedDuration(seconds_)) {
        return QString::fromUtf8(label->title);
    }
    return wholeText(seconds_ / 60) + QStringLiteral(" minutes");
}

std::optional<QString> PlaybackMode::shortLabel() const
{
    if (kind_ == Kind::loops) {
        if (loops_ == 1) {
            return std::nullopt;
        }
        return QString::number(loops_) + times;
    }
    if (const Label* label = listedDuration(seconds_)) {
        return QString::fromUtf8(label->shortLabel);
    }
    const std::optional<qint64> minutes = truncated(seconds_ / 60);
    if (minutes && *minutes >= 1) {
        return QString::number(*minutes) + QStringLiteral("m");
    }
    return wholeText(seconds_) + QStringLiteral("s");
}

QString PlaybackMode::symbolName() const
{
    if (kind_ == Kind::loops) {
        if (loops_ == 1) {
            return QStringLiteral("arrow.trianglehead.clockwise");
        }
        return loops_ == 2 ? QStringLiteral("repeat.1.circle") : QStringLiteral("repeat");
    }
    if (const Label* label = listedDuration(seconds_)) {
        return QString::fromUtf8(label->symbol);
    }
    return QStringLiteral("timer");
}

QJsonValue PlaybackMode::toJson() const
{
    if (kind_ == Kind::loops) {
        return QJsonObject{{QStringLiteral("type"), QStringLiteral("loops")},
                           {QStringLiteral("value"), loops_}};
    }
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("duration")},
                       {QStringLiteral("value"), seconds_}};
}

PlaybackMode PlaybackMode::fromJson(const QJsonValue& value, const QString& codingPath)
{
    const QJsonObject object = SharedJson::requireObject(value, codingPath);
    const QString type = SharedJson::requireString(object, QStringLiteral("type"), codingPath);
    const QString valuePath = SharedJson::join(codingPath, QStringLiteral("value"));
    if (type == QLatin1String("loops")) {
        const std::optional<qint64> count =
            SharedJson::integer(SharedJson::requireValue(object, QStringLiteral("value"), codingPath));
        if (!count) {
            throw DecodingError(DecodingError::Kind::dataCorrupted, valuePath,
                                QStringLiteral("Parsed JSON number does not fit in Int."));
        }
        return loops(*count);
    }
    if (type == QLatin1String("duration")) {
        return duration(SharedJson::requireNumber(object, QStringLiteral("value"), codingPath));
    }
    return loops(1);
}

bool PlaybackMode::operator==(const PlaybackMode& other) const
{
    if (kind_ != other.kind_) {
        return false;
    }
    return kind_ == Kind::loops ? loops_ == other.loops_ : seconds_ == other.seconds_;
}

size_t qHash(const PlaybackMode& mode, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, mode.kind() == PlaybackMode::Kind::loops ? 0 : 1);
    if (mode.kind() == PlaybackMode::Kind::loops) {
        return combine(seed, mode.loopCount());
    }
    quint64 bits = 0;
    const double seconds = mode.seconds() == 0 ? 0.0 : mode.seconds();
    std::memcpy(&bits, &seconds, sizeof bits);
    return combine(seed, bits);
}
