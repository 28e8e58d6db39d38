#pragma once

#include "PlaylistGridModel.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The Playlists page: every playlist as a card, the Favorites playlist first, following the playlist
// manager's published list. A user playlist's menu favours, duplicates, edits or deletes it; its
// "Delete" asks the same confirmation as the detail page. The Favorites card has no menu.
class PlaylistsPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PlaylistGridModel* cards READ cards CONSTANT)

public:
    static constexpr qreal minimumColumnWidth = 178;
    static constexpr qreal columnSpacing = 16;

    explicit PlaylistsPageModel(QObject* parent = nullptr);

    PlaylistGridModel* cards() { return &cards_; }

    // Columns of at least the minimum width, with the spacing between them, in `width`.
    Q_INVOKABLE static int columns(qreal width);
    // The width of each of those columns: they share what the gaps leave.
    Q_INVOKABLE static qreal columnWidth(qreal width);
    // The card's menu; empty for the Favorites playlist and for an id no card has.
    Q_INVOKABLE QVariantList cardMenu(const QString& playlistId) const;
    // "favorite", "unfavorite", "duplicate" and the confirmed "delete"; the view opens the sheet for
    // "edit" and the confirmation for "delete".
    Q_INVOKABLE void triggerCardAction(const QString& playlistId, const QString& action);
    Q_INVOKABLE QString deleteMessage(const QString& playlistId) const;
    // A tap on a card: its detail page.
    Q_INVOKABLE void open(const QString& playlistId);

private:
    const Playlist* playlist(const QString& id) const;

    PlaylistGridModel cards_;
};
