#pragma once

// Readable GoogleTest output for Qt values; force-included into every test source.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString& value, std::ostream* out)
{
    *out << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QByteArray& value, std::ostream* out)
{
    *out << "QByteArray(\"" << value.toStdString() << "\")";
}

inline void PrintTo(const QVariant& value, std::ostream* out)
{
    *out << "QVariant(" << (value.metaType().name() ? value.metaType().name() : "invalid") << ", "
         << value.toString().toStdString() << ")";
}
