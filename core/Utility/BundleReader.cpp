/*
 * Finds the bundle folder in an executable's path and reads bundle fields; each read first checks
 * Info.plist, and a failed check gives none without making a Bundle.
 */
#include "BundleReader.h"

#include "Bundle.h"

#include <sys/stat.h>

namespace {

bool hasSafeInfo(const QString& bundlePath)
{
    struct stat status {};
    const QByteArray path = (bundlePath + QStringLiteral("/Contents/Info.plist")).toLocal8Bit();
    // lstat does not follow a link, so a linked Info.plist is refused; 1,048,575 bytes pass and
    // 1,048,576 do not.
    return lstat(path.constData(), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_size < BundleReader::maximumInfoSize;
}

} // namespace

std::optional<QString> BundleReader::bundlePath(const QString& executablePath)
{
    const QString marker = QStringLiteral(".app/Contents/MacOS/");
    const qsizetype at = executablePath.lastIndexOf(marker);
    if (at <= 0 || executablePath.indexOf(QLatin1Char('/'), at + marker.size()) >= 0 ||
        at + marker.size() == executablePath.size()) {
        return std::nullopt;
    }
    // Keeps the four characters of ".app": "/opt/Foo.app/Contents/MacOS/Foo" has the marker at 8,
    // and its first 12 characters are "/opt/Foo.app".
    return executablePath.left(at + 4);
}

std::optional<BundleInfo> BundleReader::info(const QString& bundlePath)
{
    if (bundlePath.isEmpty() || !hasSafeInfo(bundlePath)) {
        return std::nullopt;
    }
    return Bundle(bundlePath).info();
}

std::optional<QString> BundleReader::bundleIdentifier(const QString& bundlePath)
{
    if (bundlePath.isEmpty() || !hasSafeInfo(bundlePath)) {
        return std::nullopt;
    }
    return Bundle(bundlePath).bundleIdentifier();
}

std::optional<QString> BundleReader::bundleName(const QString& bundlePath)
{
    if (bundlePath.isEmpty() || !hasSafeInfo(bundlePath)) {
        return std::nullopt;
    }
    return Bundle(bundlePath).bundleName();
}
