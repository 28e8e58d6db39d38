/*
 * Passes a card's artwork URL on to the image view only while the card is visible. The artwork
 * setter and the appearance calls meet in load, which records the URL and either publishes it or
 * leaves it pending; loadFinished clears that pending mark.
 */
#include "PlaylistCardModel.h"

#include "PlaylistManager.h"
#include "PlaylistServices.h"

// The control gets a lookup instead of a copy, so each call reads the manager's current list for
// the current id.
PlaylistCardModel::PlaylistCardModel(QObject* parent)
    : QObject(parent), playControl_([this]() -> std::optional<Playlist> {
          if (PlaylistManager* manager = PlaylistServices::shared().playlistManager) {
              for (const Playlist& playlist : manager->allPlaylists()) {
                  if (playlist.id == playlistId_) {
                      return playlist;
                  }
              }
          }
          return std::nullopt;
      })
{
}

void PlaylistCardModel::setPlaylistId(const QString& id)
{
    const QUuid uuid = QUuid::fromString(id);
    if (uuid == playlistId_) {
        return;
    }
    playlistId_ = uuid;
    emit playlistIdChanged();
}

void PlaylistCardModel::setArtworkUrl(const QUrl& url)
{
    if (artworkUrl_ == url) {
        return;
    }
    artworkUrl_ = url;
    emit artworkUrlChanged();
    if (hasAppeared_ && lastUrl_ != url) {
        load(url);
    }
}

void PlaylistCardModel::appeared()
{
    visible_ = true;
    if (!hasAppeared_ || loadPending_) {
        hasAppeared_ = true;
        load(artworkUrl_);
    }
}

void PlaylistCardModel::disappeared()
{
    visible_ = false;
    // A load still running is dropped; the next appearance starts it again.
    if (loadPending_) {
        // loadPending_ stays true here, which is what makes appeared() load again.
        imageSource_ = QUrl();
        emit imageSourceChanged();
    }
}

void PlaylistCardModel::loadFinished()
{
    loadPending_ = false;
}

void PlaylistCardModel::load(const QUrl& url)
{
    lastUrl_ = url;
    loadPending_ = !url.isEmpty();
    // An empty URL is never pending, so clearing the artwork goes through even on a hidden card.
    if (!visible_ && loadPending_) {
        return;
    }
    imageSource_ = url;
    emit imageSourceChanged();
}
