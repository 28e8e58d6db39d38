#pragma once

#include "BundleInfo.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// A program bundle: a folder "<Name>.app" holding Contents/Info.plist, Contents/MacOS/<executable>
// and Contents/Resources/. Nothing is cached: every read asks the bundle's files again.
class Bundle {
public:
    using Info = BundleInfo;

    explicit Bundle(QString bundlePath);

    // The bundle holding the running executable; a plain executable's own folder otherwise.
    static Bundle main();
    // The bundle of the foundation library's code: linked into every program, so the main bundle.
    static Bundle foundationLibrary();
    // The bundle that holds `executablePath` (".../X.app/Contents/MacOS/x"), or its folder.
    static Bundle containing(const QString& executablePath);

    QString bundlePath() const { return bundlePath_; }
    QString resourcePath() const;
    QString executablePath() const;

    // Contents/Info.plist as a dictionary; nothing when it is missing or unreadable.
    std::optional<QVariantMap> infoDictionary() const;
    std::optional<QString> bundleIdentifier() const;
    Info info() const;
    // "CFBundleName" when it is text.
    std::optional<QString> bundleName() const;

private:
    std::optional<QString> textEntry(const QVariantMap& info, const QString& key) const;

    QString bundlePath_;
};
