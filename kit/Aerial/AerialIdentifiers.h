#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The shot identifier of a custom aerial: "CUSTOM_" and at most 48 upper-cased letters, digits and "_".
QString customAerialShotID(const QString& vistrelId);

// A list of identifiers for a log line: sorted, joined by ", ", or "none".
QString aerialIDListDescription(QStringList identifiers);
QString aerialIDListDescription(const QSet<QString>& identifiers);
