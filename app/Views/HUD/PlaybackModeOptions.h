#pragma once

#include "PlaybackMode.h"

#include <QList>
#include <QVariantList>

// The eight options offered for every queue: once, twice, 30 and 60 seconds, 5, 15 and 30 minutes and
// an hour; an option is checked only when it is the queue's mode, kind and value alike.
namespace PlaybackModeOptions {

const QList<PlaybackMode>& standard();
// One entry per option: "title", "symbol", "checked".
QVariantList rows(const QList<PlaybackMode>& options, const PlaybackMode& current);

} // namespace PlaybackModeOptions
