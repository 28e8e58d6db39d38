#include "ModerationService.h"

#include "AppLogger.h"
#include "VistrelMetadataRules.h"

#include <QSet>
#include <QStringView>

namespace {

bool isWhitespace(QChar c)
{
    const char16_t u = c.unicode();
    switch (c.category()) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return (u >= 0x09 && u <= 0x0D) || u == 0x85;
    }
}

bool isPunctuation(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
        return true;
    default:
        return false;
    }
}

// Pieces between whitespace characters, empty ones included.
QStringList splitAtWhitespace(const QString& text)
{
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isWhitespace(text.at(i))) {
            pieces << text.mid(start, i - start);
            start = i + 1;
        }
    }
    pieces << text.mid(start);
    return pieces;
}

QString collapse(const QString& text)
{
    QStringList pieces = splitAtWhitespace(text.toLower());
    pieces.removeAll(QString());
    return pieces.join(QLatin1Char(' '));
}

QString trimmedOfWhitespace(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhitespace(text.at(begin)))
        ++begin;
    while (end > begin && isWhitespace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// Canonically equivalent texts share one key.
QString equivalenceKey(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

QString withoutDiacritics(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    }
    return folded.normalized(QString::NormalizationForm_C);
}

QString withoutPunctuation(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (!isPunctuation(c))
            kept.append(QString::fromUcs4(&c, 1));
    }
    return kept;
}

QString cleaned(const QString& term)
{
    return trimmedOfWhitespace(withoutPunctuation(withoutDiacritics(term).toLower()));
}

// An ordered list that holds each text once, by canonical equivalence; the first occurrence stays.
class UniqueTexts {
public:
    bool contains(const QString& text) const { return keys.contains(equivalenceKey(text)); }
    void append(const QString& text)
    {
        if (!keys.contains(equivalenceKey(text))) {
            keys.insert(equivalenceKey(text));
            texts << text;
        }
    }
    QStringList texts;

private:
    QSet<QString> keys;
};

const QString combinedAnimeGirl = QStringLiteral("anime girl");

bool isAnimeGirlTag(const QString& tag)
{
    const QString key = equivalenceKey(tag);
    return key == QLatin1String("anime") || key == QLatin1String("girl") || key == combinedAnimeGirl;
}

bool isStopWord(const QString& term)
{
    static const QSet<QString> stopWords = {"the", "and", "a", "of", "to", "in", "on", "for", "with", "by"};
    return stopWords.contains(equivalenceKey(term));
}

} // namespace

QStringList ModerationService::normalizeTags(const QStringList& tags,
                                             const std::optional<QString>& categoryIdentifier)
{
    UniqueTexts unique;
    for (const QString& tag : tags) {
        const QString collapsed = collapse(tag);
        if (!collapsed.isEmpty())
            unique.append(collapsed);
    }
    const bool isAnime =
        unique.contains(QStringLiteral("anime")) || unique.contains(combinedAnimeGirl) ||
        (categoryIdentifier && equivalenceKey(collapse(*categoryIdentifier)) == QLatin1String("anime"));
    const bool showsGirl = unique.contains(QStringLiteral("girl")) || unique.contains(combinedAnimeGirl);
    if (!isAnime || !showsGirl)
        return unique.texts;

    QStringList result;
    for (const QString& tag : unique.texts) {
        if (!isAnimeGirlTag(tag))
            result << tag;
        else if (!result.contains(combinedAnimeGirl))
            result << combinedAnimeGirl;
    }
    return result;
}

QStringList ModerationService::extractKeywords(const QString& title, const QStringList& tags,
                                               const std::optional<QString>& categoryIdentifier)
{
    QStringList terms{title};
    terms << splitAtWhitespace(title);
    if (categoryIdentifier)
        terms << *categoryIdentifier;
    else
        AppLogger::warning(QStringLiteral("Extracting keywords, but category identifier was missing"));
    for (const QString& tag : tags)
        terms << tag << splitAtWhitespace(tag);

    UniqueTexts keywords;
    for (const QString& term : std::as_const(terms)) {
        const QString lowered = term.toLower();
        if (VistrelMetadataRules::characterCount(lowered) < 2 || isStopWord(lowered))
            continue;
        keywords.append(lowered);
        keywords.append(cleaned(lowered));
    }
    return keywords.texts;
}
