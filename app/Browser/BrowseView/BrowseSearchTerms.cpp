#include "BrowseSearchTerms.h"

#include "VistrelRecord.h"

#include <QSet>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace {

const QSet<QString>& stopWords()
{
    static const QSet<QString> words{"the", "and", "a", "of", "to", "in", "on", "for", "with", "by"};
    return words;
}

bool isAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// The characters a user typed: a character outside the basic plane, a flag or an emoji sequence is one.
qsizetype characterCount(const QString& word)
{
    if (isAscii(word)) {
        return word.size();
    }
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
    qsizetype count = 0;
    while (graphemes.toNextBoundary() != -1) {
        ++count;
    }
    return count;
}

bool isAsciiSeparator(QChar character)
{
    const char16_t code = character.unicode();
    return code == u' ' || (code >= u'\t' && code <= u'\r') || character.isPunct();
}

// The runs of `text` between characters for which `isSeparator` holds, each passed through `word`.
template <typename IsSeparator, typename Word>
QStringList runsBetween(const QString& text, IsSeparator isSeparator, Word word)
{
    QStringList runs;
    qsizetype start = -1;
    for (qsizetype index = 0; index <= text.size(); ++index) {
        if (index < text.size() && !isSeparator(text[index])) {
            if (start < 0) {
                start = index;
            }
        } else if (start >= 0) {
            runs.append(word(text.sliced(start, index - start)));
            start = -1;
        }
    }
    return runs;
}

// The words of normalizedSearchText(text). Most texts are ASCII, which has no marks to fold and nothing
// to compose: its words are the runs between white space and punctuation, lower-cased, with no
// normalization passes and no pattern split.
QStringList normalizedWords(const QString& text)
{
    if (!isAscii(text)) {
        const QString decomposed = text.normalized(QString::NormalizationForm_D);
        QString folded;
        folded.reserve(decomposed.size());
        for (const QChar character : decomposed) {
            if (character.category() == QChar::Mark_NonSpacing) {
                continue;
            }
            folded.append(character.isPunct() ? QChar(u' ') : character);
        }
        return searchTokens(folded.normalized(QString::NormalizationForm_C).toLower());
    }
    return runsBetween(text, isAsciiSeparator, [](const QString& word) { return word.toLower(); });
}

// The title, category, tags and keywords, whose words are searched.
QStringList searchedTexts(const VistrelRecord& record)
{
    QStringList texts;
    if (const std::optional<QString> title = record.title()) {
        texts.append(*title);
    }
    if (const std::optional<QString> category = record.categoryIdentifier()) {
        texts.append(*category);
    }
    texts += record.tags();
    texts += record.keywords();
    return texts;
}

bool someWordStartsWith(const QStringList& words, const QString& term)
{
    return std::any_of(words.cbegin(), words.cend(),
                       [&term](const QString& word) { return word.startsWith(term); });
}

// Some normalized word of `text` starts with `term`. The words of ASCII text are compared where they
// lie, lower-cased a character at a time, so that a page of records is matched without making its words.
bool someWordOfTextStartsWith(const QString& text, const QString& term)
{
    if (!isAscii(text)) {
        return someWordStartsWith(normalizedWords(text), term);
    }
    qsizetype start = 0;
    while (start < text.size()) {
        if (isAsciiSeparator(text[start])) {
            ++start;
            continue;
        }
        qsizetype end = start;
        while (end < text.size() && !isAsciiSeparator(text[end])) {
            ++end;
        }
        if (end - start >= term.size() &&
            std::equal(term.cbegin(), term.cend(), text.cbegin() + start,
                       [](QChar wanted, QChar character) { return wanted == character.toLower(); })) {
            return true;
        }
        start = end;
    }
    return false;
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
    return normalizedWords(text).join(QLatin1Char(' '));
}

QStringList searchTokens(const QString& text)
{
    // Split by hand: a pattern costs its compilation on the first search, and a page of search results
    // splits every record's words.
    return runsBetween(
        text, [](QChar character) { return character.isSpace(); },
        [](const QString& token) { return token; });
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
        if (characterCount(word) > 1) {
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
    QStringList words;
    for (const QString& text : searchedTexts(record)) {
        words += normalizedWords(text);
    }
    return orderedUnique(words);
}

bool matchesAllSearchTerms(const VistrelRecord& record, const QStringList& terms)
{
    if (terms.isEmpty()) {
        return true;
    }
    const QStringList texts = searchedTexts(record);
    return std::all_of(terms.cbegin(), terms.cend(), [&texts](const QString& term) {
        return std::any_of(texts.cbegin(), texts.cend(),
                           [&term](const QString& text) { return someWordOfTextStartsWith(text, term); });
    });
}

bool keywordPrefixMatchesTerm(const QString& term)
{
    return isAscii(term);
}

int relevanceScore(const VistrelRecord& record, const QString& searchText, const QStringList& searchTerms)
{
    if (searchTerms.size() < 2) {
        return 0;
    }
    const QStringList titleWords = normalizedWords(record.title().value_or(QString()));
    if (titleWords.join(QLatin1Char(' ')).contains(searchText)) {
        return 300;
    }
    if (someContains(record.tags(), searchText)) {
        return 250;
    }
    if (someContains(record.keywords(), searchText)) {
        return 200;
    }
    if (everyTermStartsSomeWord(searchTerms, titleWords)) {
        return 150;
    }
    QStringList tagWords;
    for (const QString& tag : record.tags()) {
        tagWords += normalizedWords(tag);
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
    // Each record is scored once, not at every comparison.
    QList<std::pair<int, VistrelRecord>> scored;
    scored.reserve(records.size());
    for (VistrelRecord& record : records) {
        const int score = relevanceScore(record, search->text, search->terms);
        scored.emplaceBack(score, std::move(record));
    }
    std::stable_sort(scored.begin(), scored.end(), [&](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : precedesInSortOrder(a.second, b.second, sortOption);
    });
    for (qsizetype index = 0; index < scored.size(); ++index) {
        records[index] = std::move(scored[index].second);
    }
    return records;
}
