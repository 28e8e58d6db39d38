#include "Bundle.h"

#include "PropertyList.h"

#include <QFileInfo>

namespace {

QString runningExecutable()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace

Bundle::Bundle(QString bundlePath) : bundlePath_(std::move(bundlePath)) {}

Bundle Bundle::main()
{
    return containing(runningExecutable());
}

Bundle Bundle::foundationLibrary()
{
    return main();
}

Bundle Bundle::containing(const QString& executablePath)
{
    const QString folder = QFileInfo(executablePath).absolutePath();
    const QString suffix = QStringLiteral("/Contents/MacOS");
    if (folder.endsWith(suffix) && folder.size() > suffix.size()) {
        return Bundle(folder.left(folder.size() - suffix.size()));
    }
    return Bundle(folder);
}

QString Bundle::resourcePath() const
{
    return bundlePath_ + QStringLiteral("/Contents/Resources");
}

QString Bundle::executablePath() const
{
    const auto info = infoDictionary();
    const auto name = info ? textEntry(*info, QStringLiteral("CFBundleExecutable")) : std::nullopt;
    return name ? bundlePath_ + QStringLiteral("/Contents/MacOS/") + *name : QString();
}

std::optional<QVariantMap> Bundle::infoDictionary() const
{
    const QString path = bundlePath_ + QStringLiteral("/Contents/Info.plist");
    if (!QFileInfo::exists(path)) {
        return std::nullopt;
    }
    try {
        const QVariant root = PropertyList::readFile(path);
        if (root.typeId() != QMetaType::QVariantMap) {
            return std::nullopt;
        }
        return root.toMap();
    } catch (const PropertyListError&) {
        return std::nullopt;
    }
}

std::optional<QString> Bundle::textEntry(const QVariantMap& info, const QString& key) const
{
    const auto it = info.constFind(key);
    if (it == info.constEnd() || it->typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return it->toString();
}

std::optional<QString> Bundle::bundleIdentifier() const
{
    const auto info = infoDictionary();
    return info ? textEntry(*info, QStringLiteral("CFBundleIdentifier")) : std::nullopt;
}

Bundle::Info Bundle::info() const
{
    const auto dictionary = infoDictionary();
    if (!dictionary) {
        return {};
    }
    return Info{textEntry(*dictionary, QStringLiteral("CFBundleIdentifier")),
                textEntry(*dictionary, QStringLiteral("CFBundleShortVersionString")),
                textEntry(*dictionary, QStringLiteral("CFBundleVersion"))};
}

std::optional<QString> Bundle::bundleName() const
{
    const auto info = infoDictionary();
    return info ? textEntry(*info, QStringLiteral("CFBundleName")) : std::nullopt;
}
