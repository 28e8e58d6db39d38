/*
 * Turns each client call into a Call value and passes it to record(), which appends it to the
 * optional file as a JSON line and then to the list in memory. jsonLine() decides which keys a
 * kind of call carries. No descriptor stays open between calls, so the file can be read while the
 * client lives.
 */
#include "RecordingAnalyticsClient.h"

#include "AppLogger.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString kindName(RecordingAnalyticsClient::Call::Kind kind)
{
    using Kind = RecordingAnalyticsClient::Call::Kind;
    switch (kind) {
    case Kind::userProperties:
        return QStringLiteral("userProperties");
    case Kind::userId:
        return QStringLiteral("userId");
    case Kind::event:
        return QStringLiteral("event");
    case Kind::discard:
        return QStringLiteral("discard");
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new kind lacks a name.
    return {};
}

} // namespace

RecordingAnalyticsClient::RecordingAnalyticsClient(QString filePath) : filePath_(std::move(filePath)) {}

void RecordingAnalyticsClient::setUserProperties(const QVariantMap& properties)
{
    record({Call::Kind::userProperties, {}, properties, std::nullopt});
}

void RecordingAnalyticsClient::setUserId(const std::optional<QString>& userId)
{
    record({Call::Kind::userId, {}, std::nullopt, userId});
}

void RecordingAnalyticsClient::track(const QString& eventType, const std::optional<QVariantMap>& properties)
{
    record({Call::Kind::event, eventType, properties, std::nullopt});
}

void RecordingAnalyticsClient::discardPending()
{
    record({Call::Kind::discard, {}, std::nullopt, std::nullopt});
}

QByteArray RecordingAnalyticsClient::jsonLine(const Call& call)
{
    QJsonObject object{{QStringLiteral("call"), kindName(call.kind)}};
    if (call.kind == Call::Kind::event) {
        object.insert(QStringLiteral("eventType"), call.eventType);
    }
    // These keys are written even without a value: no properties gives null, an empty map gives
    // {}. A discard has only its "call" key.
    if (call.kind == Call::Kind::event || call.kind == Call::Kind::userProperties) {
        object.insert(QStringLiteral("properties"),
                      call.properties ? QJsonValue(QJsonObject::fromVariantMap(*call.properties))
                                      : QJsonValue(QJsonValue::Null));
    }
    if (call.kind == Call::Kind::userId) {
        object.insert(QStringLiteral("userId"),
                      call.userId ? QJsonValue(*call.userId) : QJsonValue(QJsonValue::Null));
    }
    // Compact JSON escapes line breaks inside strings, so the one added here is the only one in
    // the line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

void RecordingAnalyticsClient::record(Call call)
{
    if (!filePath_.isEmpty()) {
        const QByteArray line = jsonLine(call);
        const int fd = ::open(QFile::encodeName(filePath_).constData(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
        // A failure is logged and does not stop the call from being kept in memory below.
        if (fd < 0 || ::write(fd, line.constData(), size_t(line.size())) != line.size()) {
            AppLogger::error(QStringLiteral("Could not record an analytics call in %1: %2")
                                 .arg(filePath_, QString::fromLocal8Bit(std::strerror(errno))));
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // Moved last, because jsonLine() above still reads the call.
    calls_.append(std::move(call));
}
