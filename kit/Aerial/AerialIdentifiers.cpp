#include "AerialIdentifiers.h"

#include <QTextBoundaryFinder>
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
    // The first 48 characters, as a reader counts them (grapheme clusters), not UTF-16 units.
    QString trimmed = pieces.mid(start, end - start);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, trimmed);
    int count = 0;
    while (count < 48 && characters.toNextBoundary() >= 0) {
        ++count;
    }
    if (count == 48) {
        trimmed.truncate(characters.position());
    }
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
