#pragma once

#include "VideoPlayer.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class VideoRenderItem;

// The one muted, looping preview player of a hero and the one item that shows it, reused for every clip:
// switching clips replaces the file, never the player or the item. A clip that cannot be opened or
// decoded is reported through failed(). Main thread.
class DiscoverHeroPreviewPlaybackController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its media store")
    Q_PROPERTY(QQuickItem* previewView READ previewView CONSTANT)

public:
    explicit DiscoverHeroPreviewPlaybackController(QObject* parent = nullptr);
    ~DiscoverHeroPreviewPlaybackController() override;

    VideoPlayer& player() const { return *player_; }
    // The item the media views reparent into the active page; never replaced.
    QQuickItem* previewView() const;

    std::optional<QString> currentAssetID() const { return currentAssetID_; }
    std::optional<QString> currentURL() const { return currentURL_; }
    // Files handed to the player since creation; the same clip again loads nothing.
    int loadCount() const { return loadCount_; }
    bool isAttached() const;

    // Shows and loops the clip from its start, or goes on when it is the clip already loaded.
    void play(const QString& assetID, const QString& url);
    // With a clip loaded: attaches the player to the item and plays.
    void resume();
    void pause();
    // Pauses, unloads the clip, detaches the item and forgets the clip.
    void stop();

signals:
    void failed(const QString& assetID, const QString& url, const QString& message);

private:
    void attach();

    std::unique_ptr<VideoPlayer> player_;
    QPointer<VideoRenderItem> previewView_;
    std::optional<QString> currentAssetID_;
    std::optional<QString> currentURL_;
    int loadCount_ = 0;
};
