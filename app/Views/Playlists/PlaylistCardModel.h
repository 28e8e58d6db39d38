#pragma once

#include "PlaylistPlayControl.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// One playlist card's artwork loading and Play control. The artwork loads on the card's first
// appearance and whenever its URL really changes; a disappearance cancels a load still running, and
// such a load runs again at the next appearance. The loaded image stays while the card is away.
class PlaylistCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString playlistId READ playlistId WRITE setPlaylistId NOTIFY playlistIdChanged)
    // The artwork the card should show; the view binds it from the playlist.
    Q_PROPERTY(QUrl artworkUrl READ artworkUrl WRITE setArtworkUrl NOTIFY artworkUrlChanged)
    // What the image view loads: empty until a load starts.
    Q_PROPERTY(QUrl imageSource READ imageSource NOTIFY imageSourceChanged)
    Q_PROPERTY(PlaylistPlayControl* playControl READ playControl CONSTANT)

public:
    explicit PlaylistCardModel(QObject* parent = nullptr);

    QString playlistId() const { return playlistId_.toString(QUuid::WithoutBraces); }
    void setPlaylistId(const QString& id);
    QUrl artworkUrl() const { return artworkUrl_; }
    void setArtworkUrl(const QUrl& url);
    QUrl imageSource() const { return imageSource_; }
    PlaylistPlayControl* playControl() { return &playControl_; }

    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    // The image view finished the load (loaded or failed).
    Q_INVOKABLE void loadFinished();

signals:
    void playlistIdChanged();
    void artworkUrlChanged();
    void imageSourceChanged();

private:
    void load(const QUrl& url);

    QUuid playlistId_;
    QUrl artworkUrl_;
    QUrl imageSource_;
    std::optional<QUrl> lastUrl_;
    bool hasAppeared_ = false;
    bool visible_ = false;
    bool loadPending_ = false;
    PlaylistPlayControl playControl_;
};
