#include "PlaylistSheetModel.h"

#include "PlaylistManager.h"
#include "PlaylistPresentation.h"
#include "PlaylistServices.h"
#include "PreferencesError.h"
#include "RegularFile.h"
#include "RegularFileError.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QPointer>
#include <QtConcurrent>

PlaylistSheetModel::PlaylistSheetModel(QObject* parent) : QObject(parent) {}

void PlaylistSheetModel::setEditingId(const QString& id)
{
    editing_.reset();
    PlaylistManager* manager = PlaylistServices::shared().playlistManager;
    const QUuid uuid = QUuid::fromString(id);
    if (manager && !uuid.isNull()) {
        for (const Playlist& playlist : manager->allPlaylists()) {
            if (playlist.id == uuid) {
                editing_ = playlist;
                break;
            }
        }
    }
    emit editingChanged();
    setName(editing_ ? editing_->name : QString());
    // The well shows the playlist's artwork, else its first thumbnail, for display only.
    if (editing_) {
        if (const std::optional<QUrl> shown = PlaylistPresentation::artworkUrl(*editing_)) {
            setArtwork({}, true, false);
            load(*shown, false);
        }
    }
}

QString PlaylistSheetModel::title() const
{
    return isEditing() ? QStringLiteral("Edit Playlist") : QStringLiteral("New Playlist");
}

QString PlaylistSheetModel::confirmTitle() const
{
    return isEditing() ? QStringLiteral("Save") : QStringLiteral("Create Playlist");
}

void PlaylistSheetModel::setName(const QString& name)
{
    if (name_ == name) {
        return;
    }
    name_ = name;
    emit nameChanged();
}

bool PlaylistSheetModel::canSave() const
{
    return !PlaylistPresentation::trimmedName(name_).isEmpty();
}

void PlaylistSheetModel::chooseFile(const QUrl& url)
{
    if (url.isLocalFile()) {
        load(url, true);
    }
}

void PlaylistSheetModel::dropImage(const QImage& image)
{
    if (image.isNull()) {
        return;
    }
    // A drop supersedes any decode still running.
    ++lastRequest_;
    if (pendingRequest_ != 0) {
        pendingRequest_ = 0;
        emit loadingChanged();
    }
    setArtwork(image, true, true);
}

void PlaylistSheetModel::removeArtwork()
{
    ++lastRequest_;
    setArtwork({}, false, true);
}

QImage PlaylistSheetModel::decode(const QString& path)
{
    // Only a regular file: a FIFO or device in the picture's place must not hold the reader.
    QByteArray bytes;
    try {
        bytes = RegularFile(path, qint64(allocationLimitMegabytes) << 20).readAll();
    } catch (const RegularFileError&) {
        return {};
    }
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(allocationLimitMegabytes);
    reader.setAutoTransform(true);
    return reader.read();
}

void PlaylistSheetModel::load(const QUrl& url, bool edits)
{
    const quint64 request = ++lastRequest_;
    pendingRequest_ = request;
    emit loadingChanged();
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, request, edits] {
        watcher->deleteLater();
        if (request != lastRequest_) {
            return;
        }
        pendingRequest_ = 0;
        emit loadingChanged();
        const QImage image = watcher->result();
        if (!image.isNull()) {
            setArtwork(image, true, edits);
        }
    });
    watcher->setFuture(QtConcurrent::run(&PlaylistSheetModel::decode, url.toLocalFile()));
}

void PlaylistSheetModel::setArtwork(const QImage& image, bool present, bool edited)
{
    artwork_ = image;
    hasArtwork_ = present;
    artworkEdited_ = artworkEdited_ || edited;
    emit artworkChanged();
}

bool PlaylistSheetModel::save()
{
    const QString trimmed = PlaylistPresentation::trimmedName(name_);
    PlaylistManager* manager = PlaylistServices::shared().playlistManager;
    if (trimmed.isEmpty() || saved_ || !manager) {
        return false;
    }
    saved_ = true;
    const std::optional<QImage> image =
        artworkEdited_ && hasArtwork_ && !artwork_.isNull() ? std::optional(artwork_) : std::nullopt;
    if (!editing_) {
        try {
            manager->create(trimmed, image);
        } catch (const PreferencesError&) {
            saved_ = false; // shown by the services as the manager announced it; the sheet stays
            return false;
        }
    } else {
        manager->rename(*editing_, trimmed);
        if (artworkEdited_) {
            image ? manager->setArtwork(*image, *editing_) : manager->clearArtwork(*editing_);
        }
    }
    emit saved();
    return true;
}
