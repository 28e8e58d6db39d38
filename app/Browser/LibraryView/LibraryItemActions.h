#pragma once

#include "LibraryItem.h"
#include "LibraryServices.h"
#include "PlaylistItem.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QUuid>
#include <QVariantList>

class LibraryPageModel;
class ProfileManager;
class Vistrel;

// The context menu of a Library card and what its entries do: favour, publish, add to a playlist (an
// existing one or a new one, which then opens), and delete, one vistrel or the marked ones, always
// after the user confirms. Deleting is the library's transaction, then the profile library and the
// players. Main thread.
class LibraryItemActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Library page")

public:
    LibraryItemActions(const LibraryServices& services, LibraryPageModel& page, QObject* parent = nullptr);

    // The entries for the card of a grid row: {kind: "action" | "divider" | "submenu", title, action,
    // argument, entries}.
    Q_INVOKABLE QVariantList menu(int gridRow) const;
    // Runs an entry's action for the card of a grid row.
    Q_INVOKABLE void trigger(int gridRow, const QString& action, const QString& argument = {});

    // The marked local vistrels, in the section's order, when `item` is one of two or more marked ids.
    QList<Vistrel*> multiSelection(const LibraryItem& item) const;
    // "Playlist", else "Playlist 1", "Playlist 2", … whichever is not taken.
    static QString newPlaylistName(const QStringList& existing);
    // A playlist entry of a stored vistrel.
    PlaylistItem playlistItem(Vistrel& vistrel) const;

    // Adds the id to the user's favourites, or takes it out; a failure changes nothing and says nothing.
    static QCoro::Task<> toggleFavorite(ProfileManager* profiles, const QString& id);
    QCoro::Task<> publish(const QString& id);
    void addToPlaylist(const QList<Vistrel*>& vistrels, const QUuid& playlist);
    void addToNewPlaylist(const QList<Vistrel*>& vistrels);
    // Asks, then deletes the one vistrel.
    QCoro::Task<> deleteItem(const QString& id);
    // Asks, then deletes the marked local vistrels one after another; a failure is shown and the next
    // one follows.
    QCoro::Task<> deleteMultiSelected();

private:
    QVariantList playlistEntries() const;
    // "Delete N Vistrel(s)?"; true when the user chose Delete.
    QCoro::Task<bool> confirmDeletion(const qsizetype& count);
    // The stored vistrel from the library, the profile library and the players; a failure of the
    // library is logged after `failureContext` and shown.
    QCoro::Task<> deleteStored(const QString& id, const QString& failureContext);
    QCoro::Task<> showError(const QString& id, const std::exception& error, const QString& context);

    const LibraryServices& services_;
    LibraryPageModel& page_;
};
