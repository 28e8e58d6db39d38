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

// The largest property list read unless a caller says otherwise.
constexpr qsizetype maximumSize = 64 * 1024 * 1024;

// Reads either format; throws PropertyListError on malformed input or on more than `maxBytes`.
QVariant fromData(const QByteArray& data, Format* detected = nullptr, qsizetype maxBytes = maximumSize);
// Reads a regular file of at most maximumSize bytes; anything else (missing, unreadable, a FIFO, a
// device, a folder, a larger file) is an error too, given at once.
QVariant readFile(const QString& path, Format* detected = nullptr);

// Throws PropertyListError for a value that has no property-list form (e.g. an invalid QVariant).
QByteArray toData(const QVariant& value, Format format);
// Writes to a temporary file beside `path` and renames it into place.
void writeFile(const QString& path, const QVariant& value, Format format);

} // namespace PropertyList
