#pragma once

#include "VistrelStats.h"

#include <QByteArrayView>
#include <QHash>
#include <optional>

// The quick reading of a period's statistics in the form PeriodStatsRecord writes them:
// {"<name>":{"favoritesCount":<n>,"libraryCount":<n>},...}, with JSON whitespace anywhere and the two
// members in either order. The strict JSON decoding is several times slower on the thousands of entries
// of a period, so it only reads what this does not.
namespace CompactPeriodStats {

// Nothing for anything outside that form (escapes or other than printable ASCII in a name, another
// member, a number that is not a plain integer of at most 18 digits, a name given twice, anything not
// JSON): the strict decoding then reads it or says what is wrong.
std::optional<QHash<QString, VistrelStats>> read(QByteArrayView json);

} // namespace CompactPeriodStats
