#pragma once

#include "PlaybackState.h"
#include "PlaylistItem.h"

#include <QObject>
#include <QRectF>
#include <QUrl>
#include <QUuid>

// What one screen's wallpaper player must show. The coordinator writes it; the screen's player only
// reads it. Every assignment publishes, equal values included, and the signal carries the new value
// before the field reads back as it, so a receiver that reads the model still sees the old value.
class PlayerModel : public QObject {
    Q_OBJECT

public:
    PlayerModel(QUuid id, QString screenName, QRectF screenFrame, PlaylistItem originalContent,
                QUrl resolvedVideoURL, QUrl resolvedThumbnailURL, PlaybackState globalPlaybackState,
                bool isIndividuallyDisabled, QObject* parent = nullptr);

    QUuid id() const { return id_; }
    QString screenName() const { return screenName_; }
    QRectF screenFrame() const { return screenFrame_; }
    const PlaylistItem& originalContent() const { return originalContent_; }
    QUrl resolvedVideoURL() const { return resolvedVideoURL_; }
    QUrl resolvedThumbnailURL() const { return resolvedThumbnailURL_; }
    PlaybackState globalPlaybackState() const { return globalPlaybackState_; }
    bool isIndividuallyDisabled() const { return isIndividuallyDisabled_; }

    void setScreenFrame(const QRectF& frame);
    void setOriginalContent(const PlaylistItem& content);
    void setResolvedVideoURL(const QUrl& url);
    void setResolvedThumbnailURL(const QUrl& url);
    void setGlobalPlaybackState(PlaybackState state);
    void setIsIndividuallyDisabled(bool disabled);

    // Playing and not disabled.
    bool shouldBeVisible() const;
    // The original content with the resolved video and thumbnail.
    PlaylistItem resolvedContent() const;

signals:
    void screenFrameChanged(const QRectF& frame);
    void originalContentChanged(const PlaylistItem& content);
    void resolvedVideoURLChanged(const QUrl& url);
    void resolvedThumbnailURLChanged(const QUrl& url);
    void globalPlaybackStateChanged(PlaybackState state);
    void isIndividuallyDisabledChanged(bool disabled);

private:
    QUuid id_;
    QString screenName_;
    QRectF screenFrame_;
    PlaylistItem originalContent_;
    QUrl resolvedVideoURL_;
    QUrl resolvedThumbnailURL_;
    PlaybackState globalPlaybackState_;
    bool isIndividuallyDisabled_;
};
