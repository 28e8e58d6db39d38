#pragma once

#include "MirroredPlayerItem.h"
#include "PlayerConfiguration.h"
#include "PlayerItem.h"

#include <variant>

class ScreenProvider;

// Which players exist over the connected displays and what each shows: one mirrored player, or one
// player per screen in the system's order. Derived, never stored.
class PlayerArrangement {
public:
    static PlayerArrangement mirrored(MirroredPlayerItem item) { return PlayerArrangement(std::move(item)); }
    static PlayerArrangement individual(QList<PlayerItem> items)
    {
        return PlayerArrangement(std::move(items));
    }

    // Builds the arrangement of `configuration` over `screens`; `previous` only decides which screens
    // are logged as new.
    static PlayerArrangement build(const PlayerConfiguration& configuration, const QList<ScreenInfo>& screens,
                                   const PlayerArrangement& previous);

    bool isMirrored() const { return std::holds_alternative<MirroredPlayerItem>(value_); }
    // The mirrored player; nullptr for an individual arrangement.
    const MirroredPlayerItem* mirroredItem() const { return std::get_if<MirroredPlayerItem>(&value_); }
    // The per-display items of an individual arrangement; nullptr for a mirrored one.
    const QList<PlayerItem>* individualItems() const { return std::get_if<QList<PlayerItem>>(&value_); }

    // The per-display items; for a mirrored arrangement, one item per screen of `screens` that has a
    // UUID, each with the mirrored state, read afresh on every call.
    QList<PlayerItem> items(const ScreenProvider& screens) const;

    bool operator==(const PlayerArrangement&) const = default;

    QString description() const;

private:
    explicit PlayerArrangement(MirroredPlayerItem item) : value_(std::move(item)) {}
    explicit PlayerArrangement(QList<PlayerItem> items) : value_(std::move(items)) {}

    std::variant<MirroredPlayerItem, QList<PlayerItem>> value_;
};
