#include "TagBlocking.h"

#include "VistrelRecord.h"

TagBlocking::TagBlocking(bool isEnabled, const QSet<QString>& blockedTags)
{
    if (isEnabled) {
        for (const QString& tag : blockedTags) {
            blocked_.insert(tag.toLower());
        }
    }
}

bool TagBlocking::allows(const QStringList& tags, const QStringList& keywords) const
{
    const auto blocked = [this](const QStringList& words) {
        return std::any_of(words.cbegin(), words.cend(),
                           [this](const QString& word) { return blocked_.contains(word.toLower()); });
    };
    return !blocked(tags) && !blocked(keywords);
}

bool TagBlocking::allows(const VistrelRecord& record) const
{
    return !isActive() || allows(record.tags(), record.keywords());
}
