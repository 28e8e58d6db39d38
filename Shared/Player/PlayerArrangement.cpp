#include "PlayerArrangement.h"

#include "AppLogger.h"
#include "SharedJson.h"
#include "ScreenProvider.h"

#include <QSet>

namespace {

PlayerItemState stateOf(const std::optional<PlayerQueue>& queue)
{
    return PlayerItemState{queue ? queue->currentItem() : std::nullopt};
}

QString describe(const PlayerItemState& state)
{
    return QStringLiteral("PlayerItemState(currentItem: %1)")
        .arg(state.currentItem ? state.currentItem->vistrelId : QStringLiteral("nil"));
}

} // namespace

PlayerArrangement PlayerArrangement::build(const PlayerConfiguration& configuration,
                                           const QList<ScreenInfo>& screens,
                                           const PlayerArrangement& previous)
{
    if (configuration.mode == DisplayMode::mirrored) {
        return mirrored(MirroredPlayerItem(stateOf(configuration.mirrored)));
    }
    QSet<QUuid> known;
    if (const auto* items = std::get_if<QList<PlayerItem>>(&previous.value_)) {
        for (const PlayerItem& item : *items) {
            if (item.screen.uuid) {
                known.insert(*item.screen.uuid);
            }
        }
    }
    QSet<QUuid> seen;
    QList<PlayerItem> items;
    for (const ScreenInfo& screen : screens) {
        if (!screen.uuid) {
            continue;
        }
        if (seen.contains(*screen.uuid)) {
            AppLogger::warning(QStringLiteral("Duplicate screen UUID: %1, skipping")
                                   .arg(SharedJson::uuidString(*screen.uuid)));
            continue;
        }
        seen.insert(*screen.uuid);
        const auto queue = configuration.individual.constFind(*screen.uuid);
        PlayerItem item(
            screen,
            stateOf(queue == configuration.individual.constEnd() ? std::nullopt : std::optional(*queue)));
        if (!known.contains(*screen.uuid)) {
            AppLogger::info(QStringLiteral("Creating new player for screen %1").arg(screen.shownName()));
        }
        items << item;
    }
    return individual(items);
}

QList<PlayerItem> PlayerArrangement::items(const ScreenProvider& screens) const
{
    if (const auto* items = std::get_if<QList<PlayerItem>>(&value_)) {
        return *items;
    }
    QList<PlayerItem> result;
    for (const ScreenInfo& screen : screens.screens()) {
        if (screen.uuid) {
            result << PlayerItem(screen, std::get<MirroredPlayerItem>(value_).state);
        }
    }
    return result;
}

QString PlayerArrangement::description() const
{
    if (const MirroredPlayerItem* item = mirroredItem()) {
        return QStringLiteral("mirrored(MirroredPlayerItem(id: %1, state: %2))")
            .arg(SharedJson::uuidString(item->id), describe(item->state));
    }
    QStringList parts;
    for (const PlayerItem& item : std::get<QList<PlayerItem>>(value_)) {
        parts << QStringLiteral("PlayerItem(id: %1, screen: %2, state: %3)")
                     .arg(SharedJson::uuidString(item.id), item.screen.name, describe(item.state));
    }
    return QStringLiteral("individual([%1])").arg(parts.join(QStringLiteral(", ")));
}
