#pragma once

#include "LocalPreviewPlayback.h"
#include "VideoPlayer.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// What Quick Look's own controls act on: the muted, looping player of a local preview file, or the
// player a cloud record's preview view hands over once it has one. Play/pause and the position bar
// follow whichever of the two plays. Main thread.
class QuickLookPlayerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl file READ file WRITE setFile NOTIFY playerChanged)
    Q_PROPERTY(VideoPlayer* cloudPlayer READ cloudPlayer WRITE setCloudPlayer NOTIFY playerChanged)
    Q_PROPERTY(VideoPlayer* player READ player NOTIFY playerChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY playbackChanged)
    Q_PROPERTY(double duration READ duration NOTIFY positionChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double progress READ progress NOTIFY positionChanged)

public:
    explicit QuickLookPlayerModel(QObject* parent = nullptr);
    ~QuickLookPlayerModel() override;

    QUrl file() const { return local_.url(); }
    // Plays the local file; an empty URL stops it.
    void setFile(const QUrl& file);
    VideoPlayer* cloudPlayer() const { return cloudPlayer_; }
    // The cloud preview's player, owned by its view; used while no local file is set.
    void setCloudPlayer(VideoPlayer* player);
    VideoPlayer* player();

    bool isPlaying();
    // Seconds; 0 until the movie is loaded.
    double duration();
    double position();
    // The position as a fraction of the duration, 0 without one.
    double progress();

    Q_INVOKABLE void togglePlayback();
    // Seeks to `fraction` (clamped to 0...1) of the movie; nothing before it is loaded.
    Q_INVOKABLE void seekToFraction(double fraction);

signals:
    void playerChanged();
    void playbackChanged();
    void positionChanged();

private:
    void follow();
    void unfollow();

    LocalPreviewPlayback local_;
    QPointer<VideoPlayer> cloudPlayer_;
    QPointer<VideoPlayer> followed_;
    QList<QMetaObject::Connection> connections_;
};
