#pragma once

#include <QString>
#include <QVariantMap>

// A bundle's Contents/Info.plist, as the updater reads it.
class BundleInfoPlist {
public:
    explicit BundleInfoPlist(const QString& bundlePath);

    // The value under `key` when it is text; empty otherwise, and for a missing or unreadable file.
    QString text(const QString& key) const;

private:
    QVariantMap values_;
};
