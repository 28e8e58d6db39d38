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

public:
    explicit LocalPreviewPlayback(QObject* parent = nullptr);

    QUrl url() const { return url_; }
    // Loads and plays the file; an empty or non-local URL stops playback.
    void setUrl(const QUrl& url);
    VideoPlayer* player() { return &player_; }

signals:
    void urlChanged();

private:
    static VideoPlayer::Options options();

    QUrl url_;
    VideoPlayer player_;
};
