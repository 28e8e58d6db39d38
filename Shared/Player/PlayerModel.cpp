#include "PlayerModel.h"

PlayerModel::PlayerModel(QUuid id, QString screenName, QRectF screenFrame, PlaylistItem originalContent,
                         QUrl resolvedVideoURL, QUrl resolvedThumbnailURL, PlaybackState globalPlaybackState,
                         bool isIndividuallyDisabled, QObject* parent)
    : QObject(parent), id_(id), screenName_(std::move(screenName)), screenFrame_(screenFrame),
      originalContent_(std::move(originalContent)), resolvedVideoURL_(std::move(resolvedVideoURL)),
      resolvedThumbnailURL_(std::move(resolvedThumbnailURL)), globalPlaybackState_(globalPlaybackState),
      isIndividuallyDisabled_(isIndividuallyDisabled)
{
}

void PlayerModel::setScreenFrame(const QRectF& frame)
{
    emit screenFrameChanged(frame);
    screenFrame_ = frame;
}

void PlayerModel::setOriginalContent(const PlaylistItem& content)
{
    emit originalContentChanged(content);
    originalContent_ = content;
}

void PlayerModel::setResolvedVideoURL(const QUrl& url)
{
    emit resolvedVideoURLChanged(url);
    resolvedVideoURL_ = url;
}

void PlayerModel::setResolvedThumbnailURL(const QUrl& url)
{
    emit resolvedThumbnailURLChanged(url);
    resolvedThumbnailURL_ = url;
}

void PlayerModel::setGlobalPlaybackState(PlaybackState state)
{
    emit globalPlaybackStateChanged(state);
    globalPlaybackState_ = state;
}

void PlayerModel::setIsIndividuallyDisabled(bool disabled)
{
    emit isIndividuallyDisabledChanged(disabled);
    isIndividuallyDisabled_ = disabled;
}

bool PlayerModel::shouldBeVisible() const
{
    return globalPlaybackState_ == PlaybackState::playing && !isIndividuallyDisabled_;
}

PlaylistItem PlayerModel::resolvedContent() const
{
    PlaylistItem content = originalContent_;
    content.url = resolvedVideoURL_;
    content.thumbnailUrl = resolvedThumbnailURL_;
    return content;
}
