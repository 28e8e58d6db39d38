#include "BrowseSearchTerms.h"

#include "VistrelRecord.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {

const QSet<QString>& stopWords()
{
    static const QSet<QString> words{"the", "and", "a", "of", "to", "in", "on", "for", "with", "by"};
    return words;
}

bool someWordStartsWith(const QStringList& words, const QString& term)
{
    return std::any_of(words.cbegin(), words.cend(),
                       [&term](const QString& word) { return word.startsWith(term); });
}

bool everyTermStartsSomeWord(const QStringList& terms, const QStringList& words)
{
    return std::all_of(terms.cbegin(), terms.cend(),
                       [&words](const QString& term) { return someWordStartsWith(words, term); });
}

bool someContains(const QStringList& texts, const QString& searchText)
{
    return std::any_of(texts.cbegin(), texts.cend(), [&searchText](const QString& text) {
        return normalizedSearchText(text).contains(searchText);
    });
}

} // namespace

QString normalizedSearchText(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar character : decomposed) {
        if (character.category() == QChar::Mark_NonSpacing) {
            continue;
        }
        folded.append(character.isPunct() ? QChar(u' ') : character);
    }
    return searchTokens(folded.normalized(QString::NormalizationForm_C).toLower()).join(QLatin1Char(' '));
}

QStringList searchTokens(const QString& text)
{
    // Compiled once: a page of search results splits every record's words.
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    return text.split(whitespace, Qt::SkipEmptyParts);
}

QStringList orderedUnique(const QStringList& strings)
{
    QStringList unique;
    QSet<QString> seen;
    for (const QString& string : strings) {
        if (!seen.contains(string)) {
            seen.insert(string);
            unique.append(string);
        }
    }
    return unique;
}

std::optional<BrowseSearchContext> searchTerms(const std::optional<QString>& from)
{
    if (!from) {
        return std::nullopt;
    }
    const QString text = normalizedSearchText(*from);
    QStringList words;
    for (const QString& word : searchTokens(text)) {
        if (word.size() > 1) {
            words.append(word);
        }
    }
    if (words.isEmpty()) {
        return std::nullopt;
    }
    QStringList contentWords;
    for (const QString& word : words) {
        if (!stopWords().contains(word)) {
            contentWords.append(word);
        }
    }
    return BrowseSearchContext{text, orderedUnique(contentWords.isEmpty() ? words : contentWords)};
}

QStringList searchableWords(const VistrelRecord& record)
{
    QStringList sources;
    if (const std::optional<QString> title = record.title()) {
        sources.append(*title);
    }
    if (const std::optional<QString> category = record.categoryIdentifier()) {
        sources.append(*category);
    }
    sources += record.tags();
    sources += record.keywords();
    QStringList words;
    for (const QString& source : sources) {
        words += searchTokens(normalizedSearchText(source));
    }
    return orderedUnique(words);
}

bool matchesAllSearchTerms(const VistrelRecord& record, const QStringList& terms)
{
    return terms.isEmpty() || everyTermStartsSomeWord(terms, searchableWords(record));
}

int relevanceScore(const VistrelRecord& record, const QString& searchText, const QStringList& searchTerms)
{
    if (searchTerms.size() < 2) {
        return 0;
    }
    const QString title = normalizedSearchText(record.title().value_or(QString()));
    if (title.contains(searchText)) {
        return 300;
    }
    if (someContains(record.tags(), searchText)) {
        return 250;
    }
    if (someContains(record.keywords(), searchText)) {
        return 200;
    }
    if (everyTermStartsSomeWord(searchTerms, searchTokens(title))) {
        return 150;
    }
    QStringList tagWords;
    for (const QString& tag : record.tags()) {
        tagWords += searchTokens(normalizedSearchText(tag));
    }
    if (!tagWords.isEmpty() && everyTermStartsSomeWord(searchTerms, tagWords)) {
        return 100;
    }
    return 0;
}

QList<VistrelRecord> rankedByRelevance(QList<VistrelRecord> records,
                                       const std::optional<BrowseSearchContext>& search,
                                       BrowseSortOption sortOption)
{
    if (!search || search->terms.size() < 2) {
        return records;
    }
    std::stable_sort(records.begin(), records.end(), [&](const VistrelRecord& a, const VistrelRecord& b) {
        const int left = relevanceScore(a, search->text, search->terms);
        const int right = relevanceScore(b, search->text, search->terms);
        return left != right ? left > right : precedesInSortOrder(a, b, sortOption);
    });
    return records;
}
