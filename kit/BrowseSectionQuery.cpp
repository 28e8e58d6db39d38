#include "BrowseSectionQuery.h"

#include "VistrelCategory.h"

#include <QSet>
#include <QUrl>

namespace {

const QString path = QStringLiteral("/browse");
const QString categoryItem = QStringLiteral("category");
const QString keywordItem = QStringLiteral("keyword");
const QString sortItem = QStringLiteral("sort");
// Routes are parsed against this base; it never leaves the process.
const QString parsingBase = QStringLiteral("https://route.vistrel.invalid");

// The characters a URL query allows, less "&", which would end the item.
const QByteArray unencodedInValues = "!$'()*+,;=:@/?";

QString encodeValue(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value, unencodedInValues));
}

// The category's title, or nothing when the identifier names no category.
std::optional<QString> categoryTitle(const QString& identifier)
{
    const std::optional<VistrelCategory> category = fromRaw<VistrelCategory>(identifier);
    return category ? std::optional<QString>(title(*category)) : std::nullopt;
}

QString categoryDisplayName(const QString& identifier)
{
    return categoryTitle(identifier).value_or(BrowseSectionQuery::keywordTitle(identifier));
}

QString joinedTitles(const QStringList& values, QString (*titleOf)(const QString&))
{
    QStringList titles;
    for (const QString& value : values) {
        titles.append(titleOf(value));
    }
    return titles.join(QStringLiteral(", "));
}

} // namespace

BrowseSectionQuery::BrowseSectionQuery(const QStringList& categoryIdentifiers, const QStringList& keywords,
                                       std::optional<Sort> sort)
    : categoryIdentifiers(normalizedValues(categoryIdentifiers)), keywords(normalizedValues(keywords)),
      sort(sort)
{
}

std::optional<BrowseSectionQuery> BrowseSectionQuery::fromRoute(const QString& route)
{
    const QString trimmed = route.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    const QUrl base(parsingBase);
    const QUrl url(parsingBase + trimmed, QUrl::StrictMode);
    // A route that is not a bare path and query changes the host, port or user part of the base.
    if (!url.isValid() || url.host() != base.host() || url.port() != -1 || !url.userInfo().isEmpty() ||
        url.path(QUrl::FullyDecoded) != path) {
        return std::nullopt;
    }
    QStringList categories;
    QStringList keywords;
    std::optional<Sort> sort;
    const QString query = url.query(QUrl::FullyEncoded);
    for (const QString& item : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        if (equals < 0) {
            continue; // an item without a value
        }
        const QString name = QUrl::fromPercentEncoding(item.left(equals).toUtf8());
        const QString value = QUrl::fromPercentEncoding(item.mid(equals + 1).toUtf8()).trimmed();
        if (value.isEmpty()) {
            continue;
        }
        if (name == categoryItem) {
            categories.append(value);
        } else if (name == keywordItem) {
            keywords.append(value);
        } else if (name == sortItem) {
            sort = fromRaw<Sort>(value);
        }
    }
    if (categories.isEmpty() && keywords.isEmpty() && !sort) {
        return std::nullopt;
    }
    return BrowseSectionQuery(categories, keywords, sort);
}

QString BrowseSectionQuery::route() const
{
    QStringList items;
    for (const QString& category : categoryIdentifiers) {
        items.append(categoryItem + QLatin1Char('=') + encodeValue(category));
    }
    for (const QString& keyword : keywords) {
        items.append(keywordItem + QLatin1Char('=') + encodeValue(keyword));
    }
    if (sort) {
        items.append(sortItem + QLatin1Char('=') + toRaw(*sort));
    }
    return items.isEmpty() ? path : path + QLatin1Char('?') + items.join(QLatin1Char('&'));
}

QString BrowseSectionQuery::displayTitle() const
{
    const QString browse = QStringLiteral("Browse");
    if (categoryIdentifiers.isEmpty() && sort) {
        return keywords.isEmpty() ? QStringLiteral("Newest") : browse;
    }
    if (categoryIdentifiers.size() == 1 && !sort && keywords.isEmpty()) {
        return categoryTitle(categoryIdentifiers.first()).value_or(browse);
    }
    if (categoryIdentifiers.isEmpty() && !sort && !keywords.isEmpty()) {
        return keywordTitle(keywords.first());
    }
    return browse;
}

BrowseSectionQuery::Summary BrowseSectionQuery::summary() const
{
    const bool hasCategories = !categoryIdentifiers.isEmpty();
    const bool hasKeywords = !keywords.isEmpty();
    if (hasCategories && !hasKeywords) {
        return {categoryIdentifiers.size() == 1 ? QStringLiteral("Category") : QStringLiteral("Categories"),
                joinedTitles(categoryIdentifiers, categoryDisplayName)};
    }
    if (!hasCategories && hasKeywords) {
        return {keywords.size() == 1 ? QStringLiteral("Keyword") : QStringLiteral("Any Keyword"),
                joinedTitles(keywords, keywordTitle)};
    }
    if (hasCategories && hasKeywords) {
        QStringList parts{QStringLiteral("category: ") +
                              joinedTitles(categoryIdentifiers, categoryDisplayName),
                          QStringLiteral("keyword: ") + joinedTitles(keywords, keywordTitle)};
        if (sort) {
            parts.append(QStringLiteral("sort: ") + title(*sort));
        }
        return {QStringLiteral("Browse Query"), parts.join(QStringLiteral(" | "))};
    }
    if (sort) {
        return {QStringLiteral("Sort"), title(*sort)};
    }
    return {QStringLiteral("Browse Query"), std::nullopt};
}

QStringList BrowseSectionQuery::normalizedValues(const QStringList& values)
{
    QStringList result;
    QSet<QString> seen;
    for (const QString& value : values) {
        const QString trimmed = value.trimmed();
        if (trimmed.isEmpty()) {
            continue;
        }
        const QString key = trimmed.toLower();
        if (!seen.contains(key)) {
            seen.insert(key);
            result.append(trimmed);
        }
    }
    return result;
}

QString BrowseSectionQuery::keywordTitle(const QString& keyword)
{
    QStringList pieces = QString(keyword)
                             .replace(QLatin1Char('-'), QLatin1Char(' '))
                             .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& piece : pieces) {
        // The first character, a surrogate pair included, goes to upper case; the rest to lower case.
        const qsizetype first = piece.at(0).isHighSurrogate() && piece.size() > 1 ? 2 : 1;
        piece = piece.left(first).toUpper() + piece.mid(first).toLower();
    }
    return pieces.join(QLatin1Char(' '));
}

QString toRaw(BrowseSectionQuery::Sort)
{
    return QStringLiteral("mostRecent");
}

QString title(BrowseSectionQuery::Sort)
{
    return QStringLiteral("Most Recent");
}

size_t qHash(const BrowseSectionQuery& query, size_t seed) noexcept
{
    return qHashMulti(seed, query.categoryIdentifiers, query.keywords, query.sort.has_value(),
                      query.sort ? toRaw(*query.sort) : QString());
}
