#include "DisplayModePopoverModel.h"

#include "PlaybackModeOptions.h"
#include "PlayerManager.h"
#include "ScreenExtensions.h"
#include "StatusLine.h"

namespace {

QString text(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces);
}

} // namespace

QString DisplayModePopoverModel::DisplayRow::toggleHelp() const
{
    // A display turned off looks different only by its badge, so the help names the way back.
    if (isDisabled) {
        return QObject::tr("Wallpapers are off on this display. Click to turn them on again.");
    }
    if (isLastEnabled) {
        return {};
    }
    return QObject::tr("Click to turn wallpapers off on this display.");
}

DisplayModePopoverModel::DisplayModePopoverModel(PlayerManager& playerManager, QObject* parent)
    : QObject(parent), playerManager_(playerManager)
{
}

void DisplayModePopoverModel::setInputs(DisplayMode displayMode, const QList<PlayerItem>& sortedItems,
                                        const PlayerConfiguration& configuration)
{
    displayMode_ = displayMode;
    sortedItems_ = sortedItems;
    configuration_ = configuration;
    QStringList ids;
    for (const PlayerItem& item : sortedItems_) {
        ids.append(text(item.id));
    }
    if (ids != displayIds_) {
        displayIds_ = ids;
        emit displayIdsChanged();
    }
    touch();
}

int DisplayModePopoverModel::enabledDisplayCount() const
{
    int count = 0;
    for (const PlayerItem& item : sortedItems_) {
        const std::optional<PlayerQueue> displayQueue = queue(item.id);
        if (!displayQueue || !displayQueue->isDisabled) {
            ++count;
        }
    }
    return count;
}

std::optional<PlayerQueue> DisplayModePopoverModel::queue(const QUuid& display) const
{
    const auto found = configuration_.individual.constFind(display);
    if (found == configuration_.individual.cend()) {
        return std::nullopt;
    }
    return *found;
}

DisplayModePopoverModel::DisplayRow DisplayModePopoverModel::row(const PlayerItem& item) const
{
    // A display without a queue shows what a new queue holds.
    const PlayerQueue displayQueue = queue(item.id).value_or(PlayerQueue::empty());
    DisplayRow result;
    result.id = item.id;
    result.name = item.screen.localizedName;
    result.isBuiltIn = ScreenExtensions::isBuiltInOutput(item.screen.name);
    result.isDisabled = displayQueue.isDisabled;
    result.isPlaylistActive = displayQueue.sourcePlaylistId.has_value();
    result.isShuffled = displayQueue.isShuffled;
    result.playbackMode = displayQueue.playbackMode;
    result.isLastEnabled = !displayQueue.isDisabled && enabledDisplayCount() == 1;
    result.isExpanded = expandedDisplayID_ == item.id;
    return result;
}

QList<DisplayModePopoverModel::DisplayRow> DisplayModePopoverModel::displayRows() const
{
    QList<DisplayRow> rows;
    for (const PlayerItem& item : sortedItems_) {
        rows.append(row(item));
    }
    return rows;
}

QVariantMap DisplayModePopoverModel::mirroredRow() const
{
    const PlayerQueue& mirrored = configuration_.mirrored;
    return {
        {QStringLiteral("isShuffled"), mirrored.isShuffled},
        {QStringLiteral("status"), StatusLine::of(mirrored.playbackMode, mirrored.isShuffled).toVariant()},
        {QStringLiteral("options"),
         PlaybackModeOptions::rows(PlaybackModeOptions::standard(), mirrored.playbackMode)}};
}

QVariantMap DisplayModePopoverModel::displayRow(const QString& id) const
{
    for (const PlayerItem& item : sortedItems_) {
        if (text(item.id) != id) {
            continue;
        }
        const DisplayRow display = row(item);
        return {
            {QStringLiteral("name"), display.name},
            {QStringLiteral("isBuiltIn"), display.isBuiltIn},
            {QStringLiteral("isDisabled"), display.isDisabled},
            {QStringLiteral("isPlaylistActive"), display.isPlaylistActive},
            {QStringLiteral("isShuffled"), display.isShuffled},
            {QStringLiteral("isLastEnabled"), display.isLastEnabled},
            {QStringLiteral("isExpanded"), display.isExpanded},
            {QStringLiteral("toggleHelp"), display.toggleHelp()},
            {QStringLiteral("status"), StatusLine::of(display.playbackMode, display.isShuffled).toVariant()},
            {QStringLiteral("options"),
             PlaybackModeOptions::rows(PlaybackModeOptions::standard(), display.playbackMode)}};
    }
    return {};
}

void DisplayModePopoverModel::toggleDisplayMode()
{
    playerManager_.setDisplayMode(isMirrored() ? DisplayMode::individual : DisplayMode::mirrored);
}

void DisplayModePopoverModel::toggleMirroredExpanded()
{
    mirroredExpanded_ = !mirroredExpanded_;
    touch();
}

void DisplayModePopoverModel::selectMirroredOption(int option)
{
    const QList<PlaybackMode>& options = PlaybackModeOptions::standard();
    if (option >= 0 && option < options.size()) {
        playerManager_.setPlaybackModeForSelection(options[option]);
    }
}

void DisplayModePopoverModel::toggleMirroredShuffle()
{
    playerManager_.setShuffledForAll(!configuration_.mirrored.isShuffled);
}

void DisplayModePopoverModel::toggleDisplay(const QString& id)
{
    // The last display still on cannot be turned off from its row; its chevron still works.
    const QUuid display = QUuid::fromString(id);
    for (const PlayerItem& item : sortedItems_) {
        if (item.id == display && row(item).isLastEnabled) {
            return;
        }
    }
    playerManager_.togglePlayerDisabled(display);
}

void DisplayModePopoverModel::toggleDisplayExpanded(const QString& id)
{
    const QUuid display = QUuid::fromString(id);
    expandedDisplayID_ = expandedDisplayID_ == display ? std::nullopt : std::optional<QUuid>(display);
    touch();
}

void DisplayModePopoverModel::selectDisplayOption(const QString& id, int option)
{
    const QList<PlaybackMode>& options = PlaybackModeOptions::standard();
    if (option >= 0 && option < options.size()) {
        playerManager_.setPlaybackMode(options[option], QUuid::fromString(id));
    }
}

void DisplayModePopoverModel::toggleDisplayShuffle(const QString& id)
{
    const QUuid display = QUuid::fromString(id);
    const std::optional<PlayerQueue> displayQueue = queue(display);
    playerManager_.setShuffled(displayQueue ? !displayQueue->isShuffled : true, display);
}

void DisplayModePopoverModel::touch()
{
    ++revision_;
    emit changed();
}
