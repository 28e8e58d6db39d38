#pragma once

#include "RawEnumeration.h"

#include <QStringList>
#include <optional>

// One filtered view of the whole catalog, written as a "/browse" route and read back from one.
struct BrowseSectionQuery {
    enum class Sort { mostRecent };

    struct Summary {
        QString heading;
        std::optional<QString> detail;

        bool operator==(const Summary&) const = default;
    };

    // Both lists go through normalizedValues(); `sort` is kept as given.
    explicit BrowseSectionQuery(const QStringList& categoryIdentifiers = {}, const QStringList& keywords = {},
                                std::optional<Sort> sort = std::nullopt);
    // Nothing for a string that is no browse route, or one that names nothing.
    static std::optional<BrowseSectionQuery> fromRoute(const QString& route);

    QStringList categoryIdentifiers; // raw `VistrelCategory` strings; unknown ones are kept
    QStringList keywords;
    std::optional<Sort> sort;

    // "/browse", then "?category=…&keyword=…&sort=mostRecent" with the values percent-encoded.
    QString route() const;
    QString displayTitle() const;
    Summary summary() const;

    // Trimmed, without empty values, and without values equal to an earlier one in lower case.
    static QStringList normalizedValues(const QStringList& values);
    // "sci-fi  city" → "Sci Fi City".
    static QString keywordTitle(const QString& keyword);

    bool operator==(const BrowseSectionQuery&) const = default;
};

template <> struct EnumerationCases<BrowseSectionQuery::Sort> {
    static constexpr std::array values{BrowseSectionQuery::Sort::mostRecent};
};

QString toRaw(BrowseSectionQuery::Sort sort);
// "Most Recent".
QString title(BrowseSectionQuery::Sort sort);

size_t qHash(const BrowseSectionQuery& query, size_t seed = 0) noexcept;
