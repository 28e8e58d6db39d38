#include "AerialIdentifiers.h"

#include <algorithm>

QString customAerialShotID(const QString& vistrelId)
{
    QString pieces;
    for (const char32_t scalar : vistrelId.toUcs4()) {
        if (QChar::isLetterOrNumber(scalar)) {
            pieces += QString::fromUcs4(&scalar, 1).toUpper();
        } else {
            pieces += QLatin1Char('_');
        }
    }
    qsizetype start = 0;
    qsizetype end = pieces.size();
    while (start < end && pieces.at(start) == QLatin1Char('_')) {
        ++start;
    }
    while (end > start && pieces.at(end - 1) == QLatin1Char('_')) {
        --end;
    }
    const QString trimmed = pieces.mid(start, end - start).left(48);
    return QStringLiteral("CUSTOM_") + (trimmed.isEmpty() ? QStringLiteral("VISTREL") : trimmed);
}

QString aerialIDListDescription(QStringList identifiers)
{
    if (identifiers.isEmpty()) {
        return QStringLiteral("none");
    }
    std::sort(identifiers.begin(), identifiers.end());
    return identifiers.join(QStringLiteral(", "));
}

QString aerialIDListDescription(const QSet<QString>& identifiers)
{
    return aerialIDListDescription(QStringList(identifiers.cbegin(), identifiers.cend()));
}
