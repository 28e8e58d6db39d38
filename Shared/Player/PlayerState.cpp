#include "PlayerState.h"

#include "SharedJson.h"

QJsonObject PlayerState::toJson() const
{
    QJsonObject object{{QStringLiteral("playbackState"), ::toJson(playbackState)}};
    if (currentItem) {
        object.insert(QStringLiteral("currentItem"), currentItem->toJson());
    }
    return object;
}

PlayerState PlayerState::fromJson(const QJsonValue& value, const QString& codingPath)
{
    using namespace SharedJson;
    const QJsonObject object = requireObject(value, codingPath);
    PlayerState state;
    state.playbackState =
        playbackStateFromJson(requireValue(object, QStringLiteral("playbackState"), codingPath),
                              join(codingPath, QStringLiteral("playbackState")));
    if (holdsValue(object, QStringLiteral("currentItem"))) {
        state.currentItem = PlaylistItem::fromJson(object.value(QStringLiteral("currentItem")),
                                                   join(codingPath, QStringLiteral("currentItem")));
    }
    return state;
}
