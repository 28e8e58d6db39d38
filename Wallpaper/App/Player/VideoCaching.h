#pragma once

#include "PlayerConfiguration.h"
#include "PlaylistItem.h"

#include <QCoroTask>
#include <QSet>
#include <QUrl>

// The client's cache of playable copies of library videos.
class VideoCaching {
public:
    virtual ~VideoCaching() = default;

    // A playable file URL for the item's video; throws when the library file is missing or cannot be
    // prepared.
    virtual QCoro::Task<QUrl> playableURL(PlaylistItem item) = 0;
    // Drops the copies that no queue of `configuration` names and that are not in `inUse`.
    virtual void evictUnusedCopies(const PlayerConfiguration& configuration, const QSet<QUrl>& inUse) = 0;
};
