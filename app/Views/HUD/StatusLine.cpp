#include "StatusLine.h"

StatusLine StatusLine::of(const PlaybackMode& mode, bool isShuffled)
{
    StatusLine line;
    line.showsMode = !(mode == PlaybackMode::loops(1));
    if (line.showsMode) {
        line.modeTitle = mode.title();
    }
    line.showsShuffle = isShuffled;
    line.showsDot = line.showsMode && isShuffled;
    return line;
}

QVariantMap StatusLine::toVariant() const
{
    return {{QStringLiteral("shown"), isShown()},
            {QStringLiteral("showsMode"), showsMode},
            {QStringLiteral("modeTitle"), modeTitle},
            {QStringLiteral("showsDot"), showsDot},
            {QStringLiteral("showsShuffle"), showsShuffle}};
}
