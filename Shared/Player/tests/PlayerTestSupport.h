/*
 * Supplies fixed screens, items and queues, declared inline so that several test sources can
 * include them. Items depend only on their id, so a test can compare a stored item with a freshly
 * built one.
 */
#pragma once

#include "PlayerConfiguration.h"
#include "ScreenInfo.h"

#include <QRect>

// Screens and items the player tests share.
namespace PlayerTestSupport {

// The ids come before the screens because the screens copy them during initialisation.
inline const QUuid uuidA = QUuid::fromString(QStringLiteral("11111111-2222-3333-4444-555555555555"));
inline const QUuid uuidB = QUuid::fromString(QStringLiteral("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"));
inline const ScreenInfo screenA{QStringLiteral("DP-1"), QRect(0, 0, 1920, 1080), uuidA};
// Starts at x 1920, where screenA ends, so the two adjoin without overlapping.
inline const ScreenInfo screenB{QStringLiteral("HDMI-1"), QRect(1920, 0, 2560, 1440), uuidB};

inline PlaylistItem item(const QString& id)
{
    return {id,
            QStringLiteral("Title ") + id,
            QUrl(QStringLiteral("file:///library/%1.mov").arg(id)),
            QUrl(QStringLiteral("file:///library/%1.jpg").arg(id)),
            VistrelType::video,
            QStringLiteral("2.0"),
            std::nullopt,
            std::nullopt};
}

inline PlayerQueue queue(const QStringList& ids, qint64 index = 0, bool disabled = false)
{
    PlayerQueue result;
    for (const QString& id : ids) {
        result.items << item(id);
    }
    // Stored as given, with no check against the number of ids.
    result.index = index;
    result.isDisabled = disabled;
    return result;
}

} // namespace PlayerTestSupport
