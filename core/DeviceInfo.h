#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// Names this machine for the feedback board: an identifier that is not the raw machine id (a hash of it
// for this application), the operating system with its kernel, and the hardware model.
struct DeviceInfo {
    QString uuid;
    QString osVersion;
    QString model;

    bool operator==(const DeviceInfo&) const = default;

    // Where the facts are read; tests point them at fixtures.
    struct Sources {
        QStringList osReleasePaths{QStringLiteral("/etc/os-release"), QStringLiteral("/usr/lib/os-release")};
        QString productNamePath = QStringLiteral("/sys/class/dmi/id/product_name");
        // The kernel release; uname's when empty.
        QString kernelRelease;
    };

    // None when the machine identifier cannot be read.
    static std::optional<DeviceInfo> current();
    static std::optional<DeviceInfo> current(const Sources& sources);

    // "<NAME> <major>.<minor>[.<patch>] (<kernel release>)" from an os-release text; the patch only when
    // it is not 0, the version part left out where the file has no VERSION_ID.
    static QString osVersionText(const QByteArray& osRelease, const QString& kernelRelease);
    // The value of one key of an os-release text, unquoted; none when the key is missing.
    static std::optional<QString> osReleaseValue(const QByteArray& osRelease, const QString& key);
    // At most the first 128 bytes of the file, up to a NUL or the line's end; empty when unreadable.
    static QString readModel(const QString& path);

    // "uuid", "osVersion" and "model", in that order; decoding requires all three as text.
    QJsonObject toJson() const;
    static DeviceInfo fromJson(const QJsonObject& object);
    QString debugDescription() const;
};

size_t qHash(const DeviceInfo& info, size_t seed = 0) noexcept;
