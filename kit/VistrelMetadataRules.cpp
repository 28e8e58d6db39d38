#include "VistrelMetadataRules.h"

#include "SequenceHelpers.h"

#include <QTextBoundaryFinder>
#include <QUrl>

namespace {

QStringList characters(const QString& text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        result.append(text.mid(start, end - start));
        start = end;
    }
    return result;
}

// A character is a letter when its base is a letter and everything after the base is a combining mark,
// so a precomposed and a decomposed accented letter count alike.
bool isLetter(const QString& character)
{
    const QList<uint> codePoints = character.toUcs4();
    if (codePoints.isEmpty() || !QChar::isLetter(char32_t(codePoints.first()))) {
        return false;
    }
    for (qsizetype i = 1; i < codePoints.size(); ++i) {
        if (!QChar::isMark(char32_t(codePoints[i]))) {
            return false;
        }
    }
    return true;
}

bool isTag(const QString& piece)
{
    const QStringList letters = characters(piece);
    if (letters.size() < VistrelMetadataRules::minimumTagLength ||
        letters.size() > VistrelMetadataRules::maximumTagLength) {
        return false;
    }
    return std::all_of(letters.begin(), letters.end(), isLetter);
}

} // namespace

int VistrelMetadataRules::characterCount(const QString& text)
{
    return int(characters(text).size());
}

QString VistrelMetadataRules::leadingCharacters(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (int taken = 0; taken < count; ++taken) {
        if (finder.toNextBoundary() == -1) {
            return text;
        }
    }
    return text.left(finder.position());
}

QString VistrelMetadataRules::storedTitle(const QString& text)
{
    return text.trimmed();
}

QString VistrelMetadataRules::sanitizedTags(const QString& text)
{
    QString limited = leadingCharacters(text, maximumTagsInputLength);
    limited.replace(QLatin1Char(' '), QLatin1Char(','));
    QStringList kept;
    for (const QString& piece : limited.split(QLatin1Char(','))) {
        if (isTag(piece)) {
            kept.append(piece);
        }
    }
    kept = uniqued(kept);
    return kept.mid(0, maximumTagCount).join(QLatin1Char(','));
}

QString VistrelMetadataRules::normalizedLinkURL(const QString& text)
{
    if (text.isEmpty()) {
        return {};
    }
    QString link = text.trimmed();
    const QString secure = QStringLiteral("https://");
    const QString plain = QStringLiteral("http://");
    if (link.startsWith(plain)) {
        // Only the scheme: a link carried inside the query keeps its own.
        link = secure + link.mid(plain.size());
    } else if (link.startsWith(QStringLiteral("://"))) {
        link.prepend(QStringLiteral("https"));
    } else if (!link.contains(QStringLiteral("://"))) {
        link.prepend(secure);
    }
    return isValidLinkURL(link) ? link : QString();
}

bool VistrelMetadataRules::isValidLinkURL(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

QStringList VistrelMetadataRules::tags(const QString& tagsCSV)
{
    QStringList result;
    for (const QString& piece : tagsCSV.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        qsizetype start = 0;
        qsizetype end = piece.size();
        auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
        while (start < end && isBlank(piece[start])) {
            ++start;
        }
        while (end > start && isBlank(piece[end - 1])) {
            --end;
        }
        if (end > start) {
            result.append(piece.mid(start, end - start));
        }
    }
    return result;
}

bool VistrelMetadataRules::canPublish(const QString& title, std::optional<VistrelCategory> category,
                                      const QString& tagsCSV, const QString& linkURL)
{
    const qsizetype tagCount = tags(tagsCSV).size();
    return !storedTitle(title).isEmpty() && category && tagCount >= minimumTagCount &&
           tagCount <= maximumTagCount && (linkURL.isEmpty() || isValidLinkURL(linkURL));
}

QString VistrelMetadataRules::categoryIdentifier(VistrelCategory category)
{
    return toRaw(category).toLower();
}

QString VistrelMetadataRules::displayName(VistrelCategory category)
{
    return title(category);
}

std::optional<VistrelCategory>
VistrelMetadataRules::categoryForIdentifier(const std::optional<QString>& identifier)
{
    if (!identifier) {
        return std::nullopt;
    }
    for (VistrelCategory category : EnumerationCases<VistrelCategory>::values) {
        if (categoryIdentifier(category) == *identifier) {
            return category;
        }
    }
    return std::nullopt;
}
