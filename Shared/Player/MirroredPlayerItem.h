#pragma once

#include "PlayerItemState.h"

#include <QUuid>

// The single player of mirrored mode, whose state every display shows. Each value draws a new id, and
// the id takes no part in equality.
struct MirroredPlayerItem {
    QUuid id;
    PlayerItemState state;

    explicit MirroredPlayerItem(PlayerItemState state) : id(QUuid::createUuid()), state(std::move(state)) {}

    bool operator==(const MirroredPlayerItem& other) const { return state == other.state; }
};
