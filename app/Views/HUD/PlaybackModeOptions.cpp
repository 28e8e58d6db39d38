#include "PlaybackModeOptions.h"

#include <QVariantMap>

namespace PlaybackModeOptions {

const QList<PlaybackMode>& standard()
{
    static const QList<PlaybackMode> options{PlaybackMode::loops(1),       PlaybackMode::loops(2),
                                             PlaybackMode::duration(30),   PlaybackMode::duration(60),
                                             PlaybackMode::duration(300),  PlaybackMode::duration(900),
                                             PlaybackMode::duration(1800), PlaybackMode::duration(3600)};
    return options;
}

QVariantList rows(const QList<PlaybackMode>& options, const PlaybackMode& current)
{
    QVariantList result;
    for (const PlaybackMode& option : options) {
        result.append(QVariantMap{{QStringLiteral("title"), option.title()},
                                  {QStringLiteral("symbol"), option.symbolName()},
                                  {QStringLiteral("checked"), option == current}});
    }
    return result;
}

} // namespace PlaybackModeOptions
