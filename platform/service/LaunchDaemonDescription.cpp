/*
 * Turns the launch daemon property list inside an application bundle into a description, and that
 * description into a systemd unit. A description is built from a given file or found by searching
 * the bundle around an executable, which tries each list through the same file reader. All
 * failures leave as ServiceError, and the search relies on this to pass over lists it cannot use.
 * The number of Mach services and the program's path are only checked when the service name or the
 * unit text is asked for.
 */
#include "LaunchDaemonDescription.h"

#include "PropertyList.h"
#include "ServiceError.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString textEntry(const QVariantMap& map, const QString& key, const QString& path)
{
    const QVariant value = map.value(key);
    // A missing key gives an invalid QVariant, so it fails the type test like a number or a
    // dictionary would. Values of other types are refused, not converted to text.
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty()) {
        throw ServiceError(ServiceError::Code::invalidLaunchDaemon,
                           QStringLiteral("%1 has no text \"%2\"").arg(path, key));
    }
    return value.toString();
}

// The program of ExecStart: quoted, with specifiers taken literally. systemd runs no program whose
// path holds quotes, backslashes or control characters, so such a bundle location is refused.
QString unitProgram(const QString& path)
{
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('\\') ||
            c.category() == QChar::Other_Control) {
            throw ServiceError(ServiceError::Code::invalidLaunchDaemon,
                               QStringLiteral("systemd cannot run a program at %1").arg(path));
        }
    }
    QString quoted = path;
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A line break would end the unit's line early, and a single percent sign would start a systemd
// specifier.
QString unitValue(const QString& text)
{
    QString value = text;
    value.replace(QLatin1Char('%'), QStringLiteral("%%"));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

} // namespace

LaunchDaemonDescription LaunchDaemonDescription::fromFile(const QString& propertyListPath,
                                                          const QString& bundlePath)
{
    QVariant root;
    try {
        root = PropertyList::readFile(propertyListPath);
    } catch (const Error& error) {
        // Converting to ServiceError adds the path, and it lets the search in forExecutable skip
        // an unreadable list, since that catches ServiceError only.
        throw ServiceError(ServiceError::Code::invalidLaunchDaemon,
                           QStringLiteral("%1: %2").arg(propertyListPath, error.localizedDescription()));
    }
    if (root.typeId() != QMetaType::QVariantMap) {
        throw ServiceError(ServiceError::Code::invalidLaunchDaemon,
                           QStringLiteral("%1 is not a dictionary").arg(propertyListPath));
    }
    const QVariantMap map = root.toMap();
    LaunchDaemonDescription description;
    description.label_ = textEntry(map, QStringLiteral("Label"), propertyListPath);
    description.bundleProgram_ = textEntry(map, QStringLiteral("BundleProgram"), propertyListPath);
    const QVariant services = map.value(QStringLiteral("MachServices"));
    // The entry is optional here: if it is missing or not a dictionary, the list stays empty and
    // only machServiceName refuses it.
    if (services.typeId() == QMetaType::QVariantMap) {
        description.machServices_ = services.toMap().keys();
    }
    description.bundlePath_ = bundlePath;
    return description;
}

QString LaunchDaemonDescription::outermostBundle(const QString& path)
{
    const QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'));
    // Scanning from the left finds the outermost bundle. For /opt/A.app/Contents/B.app/Contents/x
    // the parts are "", "opt", "A.app" and so on; the match is at index 2, and joining the first
    // three parts gives /opt/A.app. The size test rules out a folder named just ".app".
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i].endsWith(QStringLiteral(".app")) && parts[i].size() > 4 &&
            parts[i + 1] == QStringLiteral("Contents")) {
            return parts.mid(0, i + 1).join(QLatin1Char('/'));
        }
    }
    return {};
}

QString LaunchDaemonDescription::launchDaemonsFolder(const QString& bundlePath)
{
    return bundlePath + QStringLiteral("/Contents/Library/LaunchDaemons");
}

LaunchDaemonDescription LaunchDaemonDescription::forExecutable(const QString& executablePath)
{
    const QString bundle = outermostBundle(executablePath);
    if (bundle.isEmpty()) {
        throw ServiceError(ServiceError::Code::notInBundle,
                           QStringLiteral("%1 is not inside an application bundle").arg(executablePath));
    }
    // Canonical paths let an executable reached through a symbolic link still match. A file that
    // does not exist gives an empty path, so the emptiness test below keeps two missing files from
    // counting as equal.
    const QString executable = QFileInfo(executablePath).canonicalFilePath();
    const QDir folder(launchDaemonsFolder(bundle));
    // Sorting by name makes the choice predictable when two lists name the same program: the first
    // one wins.
    const QStringList lists = folder.entryList({QStringLiteral("*.plist")}, QDir::Files, QDir::Name);
    for (const QString& name : lists) {
        try {
            LaunchDaemonDescription description = fromFile(folder.filePath(name), bundle);
            if (!executable.isEmpty() &&
                QFileInfo(description.programPath()).canonicalFilePath() == executable) {
                return description;
            }
        } catch (const ServiceError&) {
            // A list that does not describe a daemon names no program.
        }
    }
    throw ServiceError(
        ServiceError::Code::launchDaemonMissing,
        QStringLiteral("No launch daemon property list in %1 names %2").arg(folder.path(), executablePath));
}

QString LaunchDaemonDescription::programPath() const
{
    return bundlePath_ + QLatin1Char('/') + bundleProgram_;
}

QString LaunchDaemonDescription::machServiceName() const
{
    if (machServices_.size() != 1) {
        throw ServiceError(ServiceError::Code::machServiceCount,
                           QStringLiteral("The launch daemon %1 must name exactly one Mach service, not %2")
                               .arg(label_)
                               .arg(machServices_.size()));
    }
    return machServices_.first();
}

QString LaunchDaemonDescription::systemdUnit() const
{
    // Both values are filled in by one arg call, so percent signs in the label are not read as
    // placeholders. The path is cleaned first, so "Contents/./MacOS/d" becomes "Contents/MacOS/d",
    // and unitProgram may still throw for it.
    return QStringLiteral("[Unit]\n"
                          "Description=%1\n"
                          "\n"
                          "[Service]\n"
                          "Type=simple\n"
                          "ExecStart=%2\n"
                          "Restart=on-failure\n"
                          // Peers are capped well below this, so a flood never leaves the daemon short.
                          "LimitNOFILE=1024\n"
                          "\n"
                          "[Install]\n"
                          "WantedBy=multi-user.target\n")
        .arg(unitValue(label_), unitProgram(QDir::cleanPath(programPath())));
}
