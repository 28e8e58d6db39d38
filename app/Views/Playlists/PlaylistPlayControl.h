#pragma once

#include "PlayerItem.h"
#include "Playlist.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class PlayerArrangement;

// The Play control of a playlist: a plain button when the players are mirrored or there is at most one
// display, else a menu of the displays in the display ordering. It follows the player manager's
// arrangement from the moment it is made.
class PlaylistPlayControl : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the playlist views' models")
    Q_PROPERTY(bool showsMenu READ showsMenu NOTIFY displaysChanged)
    Q_PROPERTY(QStringList displayNames READ displayNames NOTIFY displaysChanged)

public:
    using PlaylistSource = std::function<std::optional<Playlist>()>;

    explicit PlaylistPlayControl(PlaylistSource playlist, QObject* parent = nullptr);

    bool showsMenu() const { return displays_.size() > 1; }
    QStringList displayNames() const;

    // The playlist on no display in particular.
    Q_INVOKABLE void play();
    // The playlist on the display at `index` of `displayNames`.
    Q_INVOKABLE void playOn(int index);

signals:
    void displaysChanged();

private:
    void follow(const PlayerArrangement& arrangement);

    PlaylistSource playlist_;
    QList<PlayerItem> displays_;
};
