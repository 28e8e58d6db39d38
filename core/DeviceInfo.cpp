#include "DeviceInfo.h"

#include "DecodingError.h"

#include <QFile>
#include <QHashFunctions>
#include <QRegularExpression>
#include <sys/utsname.h>
#include <systemd/sd-id128.h>

namespace {

// This application's key for the machine identifier: the same machine always gives the same value,
// which tells nothing of the identifier itself.
constexpr sd_id128_t applicationId =
    SD_ID128_MAKE(b8, 01, 0e, ed, 9b, d2, 45, f0, a3, 42, 6d, 4d, e5, 5e, 69, ea);
constexpr qint64 modelLength = 128;

std::optional<QString> machineUuid()
{
    sd_id128_t id{};
    if (sd_id128_get_machine_app_specific(applicationId, &id) < 0) {
        return std::nullopt;
    }
    char text[SD_ID128_UUID_STRING_MAX];
    return QString::fromLatin1(sd_id128_to_uuid_string(id, text)).toUpper();
}

QString unameRelease()
{
    utsname name{};
    return uname(&name) == 0 ? QString::fromLocal8Bit(name.release) : QString();
}

QByteArray readFirst(const QStringList& paths)
{
    for (const QString& path : paths) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            return file.read(64 * 1024);
        }
    }
    return {};
}

QString textField(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined()) {
        throw DecodingError(DecodingError::Kind::keyNotFound, key, QStringLiteral("No value for the key."));
    }
    if (!value.isString()) {
        throw DecodingError(DecodingError::Kind::typeMismatch, key, QStringLiteral("Expected text."));
    }
    return value.toString();
}

} // namespace

std::optional<DeviceInfo> DeviceInfo::current()
{
    return current(Sources());
}

std::optional<DeviceInfo> DeviceInfo::current(const Sources& sources)
{
    const auto uuid = machineUuid();
    if (!uuid) {
        return std::nullopt;
    }
    const QString kernel = sources.kernelRelease.isEmpty() ? unameRelease() : sources.kernelRelease;
    return DeviceInfo{*uuid, osVersionText(readFirst(sources.osReleasePaths), kernel),
                      readModel(sources.productNamePath)};
}

std::optional<QString> DeviceInfo::osReleaseValue(const QByteArray& osRelease, const QString& key)
{
    for (const QByteArray& rawLine : osRelease.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (!line.startsWith(key + QLatin1Char('='))) {
            continue;
        }
        QString value = line.mid(key.size() + 1);
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
            value.back() == value.front()) {
            value = value.mid(1, value.size() - 2);
            value.replace(QRegularExpression(QStringLiteral("\\\\(.)")), QStringLiteral("\\1"));
        }
        return value;
    }
    return std::nullopt;
}

QString DeviceInfo::osVersionText(const QByteArray& osRelease, const QString& kernelRelease)
{
    const QString name = osReleaseValue(osRelease, QStringLiteral("NAME")).value_or(QStringLiteral("Linux"));
    QString version;
    if (const auto id = osReleaseValue(osRelease, QStringLiteral("VERSION_ID"))) {
        const QStringList parts = id->split(QLatin1Char('.'));
        const auto number = [&](qsizetype index) { return index < parts.size() ? parts[index].toInt() : 0; };
        version = QStringLiteral("%1.%2").arg(number(0)).arg(number(1));
        if (number(2) != 0) {
            version += QStringLiteral(".%1").arg(number(2));
        }
    }
    const QString build = QStringLiteral("(%1)").arg(kernelRelease);
    return version.isEmpty() ? name + QLatin1Char(' ') + build
                             : name + QLatin1Char(' ') + version + QLatin1Char(' ') + build;
}

QString DeviceInfo::readModel(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QByteArray bytes = file.read(modelLength);
    const qsizetype end = bytes.indexOf('\0');
    if (end >= 0) {
        bytes.truncate(end);
    }
    return QString::fromUtf8(bytes).section(QLatin1Char('\n'), 0, 0).trimmed();
}

QJsonObject DeviceInfo::toJson() const
{
    return {{QStringLiteral("uuid"), uuid},
            {QStringLiteral("osVersion"), osVersion},
            {QStringLiteral("model"), model}};
}

DeviceInfo DeviceInfo::fromJson(const QJsonObject& object)
{
    return DeviceInfo{textField(object, QStringLiteral("uuid")),
                      textField(object, QStringLiteral("osVersion")),
                      textField(object, QStringLiteral("model"))};
}

QString DeviceInfo::debugDescription() const
{
    return QStringList{QStringLiteral("DeviceInfo:"), QStringLiteral("UUID: ") + uuid,
                       QStringLiteral("OS Version: ") + osVersion, QStringLiteral("Model: ") + model}
        .join(QLatin1Char('\n'));
}

size_t qHash(const DeviceInfo& info, size_t seed) noexcept
{
    return qHashMulti(seed, info.uuid, info.osVersion, info.model);
}
