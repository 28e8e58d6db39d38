#include "LibrarySortOptions.h"

#include <QCollator>

namespace {

// Local items by insertion date (`later` first or last), remote ones after them in no order.
bool byInsertion(const LibraryItem& a, const LibraryItem& b, bool laterFirst)
{
    if (a.isRemote() || b.isRemote()) {
        return a.isLocal() && b.isRemote();
    }
    const qint64 first = a.insertedAt() ? a.insertedAt()->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    const qint64 second = b.insertedAt() ? b.insertedAt()->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    return laterFirst ? first > second : first < second;
}

qint64 area(const LibraryItem& item)
{
    return item.width() * item.height();
}

} // namespace

const QList<SortOption<LibraryItem>>& librarySortOptions()
{
    static const QList<SortOption<LibraryItem>> options{
        {QStringLiteral("Newest"), [](const LibraryItem& a, const LibraryItem& b) { return byInsertion(a, b, true); }},
        {QStringLiteral("Oldest"), [](const LibraryItem& a, const LibraryItem& b) { return byInsertion(a, b, false); }},
        {QStringLiteral("Title"),
         [](const LibraryItem& a, const LibraryItem& b) {
             static const QCollator collator = [] {
                 QCollator made;
                 made.setCaseSensitivity(Qt::CaseInsensitive);
                 return made;
             }();
             return collator.compare(a.title(), b.title()) < 0;
         }},
        {QStringLiteral("Type"), [](const LibraryItem& a, const LibraryItem& b) { return a.type() < b.type(); }},
        {QStringLiteral("Size"), [](const LibraryItem& a, const LibraryItem& b) { return area(b) < area(a); }},
    };
    return options;
}
