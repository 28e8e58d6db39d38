#pragma once

#include <QString>
#include <QStringList>

// `name` when it is not among `existing`; otherwise name, separator and the first n = 1, 2, … that is free.
QString uniqueName(const QString& name, const QStringList& existing, const QString& separator);
