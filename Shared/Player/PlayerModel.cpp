#include "PlayerModel.h"

namespace {

// Publishes before storing, so receivers still read the previous value.
template <typename T, typename Signal>
void publish(PlayerModel* model, T& field, const T& value, Signal changed)
{
    emit model->objectWillChange();
    emit(model->*changed)(value);
    field = value;
}

} // namespace

PlayerModel::PlayerModel(const QUuid& id, const QString& screenName, const QRectF& screenFrame,
                         const PlaylistItem& originalContent, const QUrl& resolvedVideoURL,
                         const QUrl& resolvedThumbnailURL, PlaybackState globalPlaybackState,
                         bool isIndividuallyDisabled, QObject* parent)
    : QObject(parent), id_(id), screenName_(screenName), screenFrame_(screenFrame),
      originalContent_(originalContent), resolvedVideoURL_(resolvedVideoURL),
      resolvedThumbnailURL_(resolvedThumbnailURL), globalPlaybackState_(globalPlaybackState),
      isIndividuallyDisabled_(isIndividuallyDisabled)
{
}

void PlayerModel::setScreenFrame(const QRectF& frame)
{
    publish(this, screenFrame_, frame, &PlayerModel::screenFrameChanged);
}

void PlayerModel::setOriginalContent(const PlaylistItem& item)
{
    publish(this, originalContent_, item, &PlayerModel::originalContentChanged);
}

void PlayerModel::setResolvedVideoURL(const QUrl& url)
{
    publish(this, resolvedVideoURL_, url, &PlayerModel::resolvedVideoURLChanged);
}

void PlayerModel::setResolvedThumbnailURL(const QUrl& url)
{
    publish(this, resolvedThumbnailURL_, url, &PlayerModel::resolvedThumbnailURLChanged);
}

void PlayerModel::setGlobalPlaybackState(PlaybackState state)
{
    publish(this, globalPlaybackState_, state, &PlayerModel::globalPlaybackStateChanged);
}

void PlayerModel::setIsIndividuallyDisabled(bool disabled)
{
    publish(this, isIndividuallyDisabled_, disabled, &PlayerModel::isIndividuallyDisabledChanged);
}

bool PlayerModel::shouldBeVisible() const
{
    return globalPlaybackState_ == PlaybackState::playing && !isIndividuallyDisabled_;
}

PlaylistItem PlayerModel::resolvedContent() const
{
    PlaylistItem item = originalContent_;
    item.url = resolvedVideoURL_;
    item.thumbnailUrl = resolvedThumbnailURL_;
    return item;
}
