#pragma once

#include "PropertyListError.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// Property lists (XML and binary) as QVariant trees:
// dict ↔ QVariantMap, array ↔ QVariantList, string ↔ QString, integer ↔ qint64 (quint64 above its
// range), real ↔ double, boolean ↔ bool, data ↔ QByteArray, date ↔ QDateTime (UTC).
namespace PropertyList {

enum class Format { xml, binary };

// Reads either format; throws PropertyListError on malformed input or on more than `maxBytes`.
QVariant fromData(const QByteArray& data, Format* detected = nullptr, qsizetype maxBytes = 64 * 1024 * 1024);
// Reads a file; a missing or unreadable file is an error too.
QVariant readFile(const QString& path, Format* detected = nullptr);

// Throws PropertyListError for a value that has no property-list form (e.g. an invalid QVariant).
QByteArray toData(const QVariant& value, Format format);
// Writes to a temporary file beside `path` and renames it into place.
void writeFile(const QString& path, const QVariant& value, Format format);

} // namespace PropertyList
