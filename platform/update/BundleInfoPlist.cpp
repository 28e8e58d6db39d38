/*
 * Reads a bundle's property list once, on construction, and answers lookups from the map it keeps.
 */
#include "BundleInfoPlist.h"

#include "PropertyList.h"

BundleInfoPlist::BundleInfoPlist(const QString& bundlePath)
{
    try {
        values_ = PropertyList::readFile(bundlePath + QStringLiteral("/Contents/Info.plist")).toMap();
    } catch (const Error&) {
        // A bundle without a readable Info.plist has no values.
    }
}

QString BundleInfoPlist::text(const QString& key) const
{
    const QVariant value = values_.value(key);
    // QVariant would also turn numbers and booleans into text, so the type is checked first.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}
