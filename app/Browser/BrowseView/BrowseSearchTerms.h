#pragma once

#include "BrowseSortOption.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class VistrelRecord;

// What a Browse search looks for: the normalized text and its distinct words, the terms.
struct BrowseSearchContext {
    QString text;
    QStringList terms;
    bool operator==(const BrowseSearchContext&) const = default;
};

// Diacritics folded, lower-cased, punctuation turned into spaces, words joined by single spaces.
QString normalizedSearchText(const QString& text);
QStringList searchTokens(const QString& text);
// Each string at its first occurrence.
QStringList orderedUnique(const QStringList& strings);
// Nothing when no word longer than one letter is left; stop words are dropped unless they are all
// the text has.
std::optional<BrowseSearchContext> searchTerms(const std::optional<QString>& from);
// The words of the title, category, tags and keywords, normalized, each once.
QStringList searchableWords(const VistrelRecord& record);
// Every term starts some searchable word of the record.
bool matchesAllSearchTerms(const VistrelRecord& record, const QStringList& terms);
// A record with a keyword that starts with `term` matches it: so for a term of ASCII characters, which
// folding leaves as they are, and not for others, whose keyword may be stored unfolded.
bool keywordPrefixMatchesTerm(const QString& term);
// 300 the title holds the text, 250 a tag does, 200 a keyword does, 150 every term starts a title word,
// 100 every term starts a tag word, else 0; 0 for fewer than two terms.
int relevanceScore(const VistrelRecord& record, const QString& searchText, const QStringList& searchTerms);
// Most relevant first, equal scores in the sort option's order; unchanged below two terms.
QList<VistrelRecord> rankedByRelevance(QList<VistrelRecord> records,
                                       const std::optional<BrowseSearchContext>& search,
                                       BrowseSortOption sortOption);
