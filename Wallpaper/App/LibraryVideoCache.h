#pragma once

#include "VideoCaching.h"

// Plays library files where they lie: a plain file that exists is its own playable copy. Scrambled
// files need the video cache and are refused.
class LibraryVideoCache : public VideoCaching {
public:
    QCoro::Task<QUrl> playableURL(PlaylistItem item) override;
};
