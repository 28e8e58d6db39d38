#pragma once

#include "VideoPlayer.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The muted, looping player of one local preview movie, for a VideoRenderItem to draw; the item pauses
// it while its window is hidden. A file that cannot be opened shows nothing. Main thread.
class LocalPreviewPlayback : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(VideoPlayer* player READ player CONSTANT)
    Q_PROPERTY(bool suspended READ isSuspended WRITE setSuspended NOTIFY suspendedChanged)

public:
    explicit LocalPreviewPlayback(QObject* parent = nullptr);

    QUrl url() const { return url_; }
    // Loads and plays the file; an empty or non-local URL stops playback.
    void setUrl(const QUrl& url);
    VideoPlayer* player() { return &player_; }
    bool isSuspended() const { return suspended_; }
    // Paused while something covers the movie; it plays on when uncovered.
    void setSuspended(bool suspended);

signals:
    void urlChanged();
    void suspendedChanged();

private:
    static VideoPlayer::Options options();

    QUrl url_;
    bool suspended_ = false;
    VideoPlayer player_;
};
