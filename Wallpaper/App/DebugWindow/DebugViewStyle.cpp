#include "DebugViewStyle.h"

#include <QStringList>
#include <cmath>
#include <limits>

namespace DebugViewStyle {

QString daemonStatusLabel(DaemonStatus status)
{
    switch (status) {
    case DaemonStatus::loading:
        return QStringLiteral("Loading");
    case DaemonStatus::notRegistered:
        return QStringLiteral("Not Registered");
    case DaemonStatus::insecure:
        return QStringLiteral("Insecure");
    case DaemonStatus::requiresApproval:
        return QStringLiteral("Needs Approval");
    case DaemonStatus::notFound:
        return QStringLiteral("Not Found");
    case DaemonStatus::connected:
        return QStringLiteral("Connected");
    }
    return {};
}

QString daemonStatusColor(DaemonStatus status)
{
    switch (status) {
    case DaemonStatus::loading:
        return QStringLiteral("blue");
    case DaemonStatus::notRegistered:
    case DaemonStatus::notFound:
        return QStringLiteral("red");
    case DaemonStatus::insecure:
        return QStringLiteral("yellow");
    case DaemonStatus::requiresApproval:
        return QStringLiteral("orange");
    case DaemonStatus::connected:
        return QStringLiteral("green");
    }
    return QStringLiteral("primary");
}

QString orchestratorStateColor(const QString& state)
{
    if (state == QStringLiteral("idle")) {
        return QStringLiteral("secondary");
    }
    if (state == QStringLiteral("preparing")) {
        return QStringLiteral("orange");
    }
    if (state == QStringLiteral("active")) {
        return QStringLiteral("green");
    }
    if (state == QStringLiteral("transitioning")) {
        return QStringLiteral("blue");
    }
    if (state == QStringLiteral("error")) {
        return QStringLiteral("red");
    }
    return QStringLiteral("primary");
}

QString stateColor(const QString& state)
{
    const QString lower = state.toLower();
    if (lower == QStringLiteral("playing")) {
        return QStringLiteral("green");
    }
    if (lower == QStringLiteral("paused")) {
        return QStringLiteral("orange");
    }
    if (lower == QStringLiteral("stopped")) {
        return QStringLiteral("red");
    }
    return QStringLiteral("gray");
}

QString capitalized(const QString& text)
{
    QString result = text.toLower();
    bool wordStart = true;
    for (QChar& character : result) {
        if (character.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            character = character.toUpper();
            wordStart = false;
        }
    }
    return result;
}

namespace {

QString number(double value)
{
    const double truncated = std::trunc(value);
    if (!std::isfinite(truncated) || truncated < double(std::numeric_limits<qint64>::min()) ||
        truncated >= double(std::numeric_limits<qint64>::max())) {
        return QStringLiteral("?");
    }
    return QString::number(qint64(truncated));
}

} // namespace

QString sizeText(const QRectF& frame)
{
    return number(frame.width()) + QChar(0x00D7) + number(frame.height());
}

QString frameText(const QRectF& frame)
{
    return sizeText(frame) + QStringLiteral(" at (%1, %2)").arg(number(frame.x()), number(frame.y()));
}

} // namespace DebugViewStyle
