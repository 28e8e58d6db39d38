#pragma once

#include "PlaybackState.h"
#include "PlaylistItem.h"

#include <QObject>
#include <QRectF>
#include <QUrl>
#include <QUuid>

// What one screen's wallpaper player must show. The coordinator is its only writer; players read it.
//
// Every assignment publishes, equal values included: first objectWillChange(), then the property's
// signal with the new value, and only then is the value stored, so a receiver still reads the old one.
// A new subscriber reads the present value from the accessor.
class PlayerModel : public QObject {
    Q_OBJECT
public:
    PlayerModel(const QUuid& id, const QString& screenName, const QRectF& screenFrame,
                const PlaylistItem& originalContent, const QUrl& resolvedVideoURL,
                const QUrl& resolvedThumbnailURL, PlaybackState globalPlaybackState,
                bool isIndividuallyDisabled, QObject* parent = nullptr);

    // The screen's UUID.
    QUuid id() const { return id_; }
    // The screen's name when the model was made; never refreshed.
    QString screenName() const { return screenName_; }

    QRectF screenFrame() const { return screenFrame_; }
    const PlaylistItem& originalContent() const { return originalContent_; }
    QUrl resolvedVideoURL() const { return resolvedVideoURL_; }
    QUrl resolvedThumbnailURL() const { return resolvedThumbnailURL_; }
    PlaybackState globalPlaybackState() const { return globalPlaybackState_; }
    bool isIndividuallyDisabled() const { return isIndividuallyDisabled_; }

    void setScreenFrame(const QRectF& frame);
    void setOriginalContent(const PlaylistItem& item);
    void setResolvedVideoURL(const QUrl& url);
    void setResolvedThumbnailURL(const QUrl& url);
    void setGlobalPlaybackState(PlaybackState state);
    void setIsIndividuallyDisabled(bool disabled);

    // Playing and the display not disabled.
    bool shouldBeVisible() const;
    // The original item with the resolved video and thumbnail in place of its own.
    PlaylistItem resolvedContent() const;

signals:
    void objectWillChange();
    void screenFrameChanged(const QRectF& frame);
    void originalContentChanged(const PlaylistItem& item);
    void resolvedVideoURLChanged(const QUrl& url);
    void resolvedThumbnailURLChanged(const QUrl& url);
    void globalPlaybackStateChanged(PlaybackState state);
    void isIndividuallyDisabledChanged(bool disabled);

private:
    const QUuid id_;
    const QString screenName_;
    QRectF screenFrame_;
    PlaylistItem originalContent_;
    QUrl resolvedVideoURL_;
    QUrl resolvedThumbnailURL_;
    PlaybackState globalPlaybackState_;
    bool isIndividuallyDisabled_;
};
