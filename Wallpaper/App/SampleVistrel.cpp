#include "SampleVistrel.h"

#include "AppLogger.h"
#include "Bundle.h"
#include "SharedSettings.h"

#include <QFileInfo>

std::optional<PlaylistItem> SampleVistrel::item(const Bundle& bundle)
{
    const QString video = bundle.resourcePath() + QStringLiteral("/Samples/Aurora.mp4");
    const QString thumbnail = bundle.resourcePath() + QStringLiteral("/Samples/Aurora.png");
    if (!QFileInfo(video).isFile()) {
        return std::nullopt;
    }
    PlaylistItem item;
    item.vistrelId = QStringLiteral("sample-aurora");
    item.title = QStringLiteral("Aurora");
    item.url = QUrl::fromLocalFile(video);
    item.thumbnailUrl = QUrl::fromLocalFile(thumbnail);
    item.type = VistrelType::video;
    item.appVersion = QStringLiteral("2.0");
    return item;
}

bool SampleVistrel::playIfUnconfigured(Preferences& suite, const Bundle& bundle)
{
    if (suite.storedValues().contains(SharedSettings::playerConfiguration().name)) {
        return false;
    }
    const std::optional<PlaylistItem> sample = item(bundle);
    if (!sample) {
        AppLogger::warning(QStringLiteral("No sample vistrel in ") + bundle.resourcePath());
        return false;
    }
    PlayerConfiguration configuration;
    configuration.mode = DisplayMode::mirrored;
    configuration.playbackState = PlaybackState::playing;
    configuration.mirrored.items = {*sample};
    const auto snapshot = suite.read(SharedSettings::playerConfiguration());
    // Only into an empty suite: a configuration written meanwhile wins.
    if (suite.compareAndSwap(SharedSettings::playerConfiguration(), snapshot.revision, configuration) !=
        Preferences::WriteResult::written) {
        return false;
    }
    AppLogger::info(QStringLiteral("Nothing configured: playing the sample vistrel"));
    return true;
}
