/*
 * Steps through one queue of items and converts the queue to and from JSON. Moving only changes
 * `index`, and currentItem checks the range on each call, so a stored index may lie outside the
 * items without harm to the reader. Loading reads the items first, because the positions that
 * failed to decode are needed to correct the index read after them.
 */
#include "PlayerQueue.h"

#include "SharedJson.h"

#include <QJsonArray>

std::optional<PlaylistItem> PlayerQueue::currentItem() const
{
    if (index >= 0 && index < items.size()) {
        return items.at(index);
    }
    return std::nullopt;
}

// On the last item this wraps to 0 when looping and otherwise stays put, so the end of the queue
// is not signalled to the caller. From index -1 it moves to 0.
void PlayerQueue::advance(bool looping)
{
    if (items.isEmpty()) {
        return;
    }
    if (index < items.size() - 1) {
        ++index;
    } else if (looping) {
        index = 0;
    }
}

void PlayerQueue::goBack(bool looping)
{
    // Without this check, looping back in an empty queue would set the index to -1.
    if (items.isEmpty()) {
        return;
    }
    if (index > 0) {
        --index;
    } else if (looping) {
        index = items.size() - 1;
    }
}

QJsonObject PlayerQueue::toJson() const
{
    QJsonArray array;
    for (const PlaylistItem& item : items) {
        array.append(item.toJson());
    }
    QJsonObject object{
        {QStringLiteral("items"), array},
        {QStringLiteral("index"), index},
        {QStringLiteral("playbackMode"), playbackMode.toJson()},
        {QStringLiteral("isDisabled"), isDisabled},
        {QStringLiteral("isShuffled"), isShuffled},
    };
    if (sourcePlaylistId) {
        object.insert(QStringLiteral("sourcePlaylistId"), SharedJson::uuidString(*sourcePlaylistId));
    }
    return object;
}

PlayerQueue PlayerQueue::fromJson(const QJsonValue& value, const QString& codingPath, QStringList* problems)
{
    using namespace SharedJson;
    const QJsonObject object = requireObject(value, codingPath);
    PlayerQueue queue;
    QList<qsizetype> skipped;
    // Not read leniently: a queue without an items array throws, and the caller decides what to do
    // without it.
    queue.items = PlaylistItem::listFromJson(requireValue(object, QStringLiteral("items"), codingPath),
                                             join(codingPath, QStringLiteral("items")), problems, &skipped);
    readLeniently(
        object, QStringLiteral("index"), codingPath, problems, [&](const QJsonValue& v, const QString& path) {
            const std::optional<qint64> index = integer(v);
            if (!index) {
                throw DecodingError(DecodingError::Kind::typeMismatch, path,
                                    QStringLiteral("Expected to decode Int but found something else."));
            }
            queue.index = *index;
        });
    // The index keeps pointing at its item when items before it were left out.
    const qint64 original = queue.index;
    // Positions are compared with the index as read, not with the shrinking one. With index 3 and
    // positions 1 and 2 left out, both count and the result is 1; against the running value, 2 < 2
    // would fail and leave 2. If the indexed item itself was left out, the index lands on the item
    // that followed it, or past the end if there was none.
    for (qsizetype position : skipped) {
        if (position < original) {
            --queue.index;
        }
    }
    readLeniently(object, QStringLiteral("sourcePlaylistId"), codingPath, problems,
                  [&](const QJsonValue&, const QString&) {
                      queue.sourcePlaylistId =
                          requireUuid(object, QStringLiteral("sourcePlaylistId"), codingPath);
                  });
    readLeniently(object, QStringLiteral("playbackMode"), codingPath, problems,
                  [&](const QJsonValue& v, const QString& path) {
                      queue.playbackMode = PlaybackMode::fromJson(v, path);
                  });
    readLeniently(object, QStringLiteral("isDisabled"), codingPath, problems,
                  [&](const QJsonValue&, const QString&) {
                      queue.isDisabled = *optionalBool(object, QStringLiteral("isDisabled"), codingPath);
                  });
    readLeniently(object, QStringLiteral("isShuffled"), codingPath, problems,
                  [&](const QJsonValue&, const QString&) {
                      queue.isShuffled = *optionalBool(object, QStringLiteral("isShuffled"), codingPath);
                  });
    return queue;
}
