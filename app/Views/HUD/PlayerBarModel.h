#pragma once

#include "MirroredValue.h"
#include "PlayerConfiguration.h"
#include "PlayerItem.h"
#include "Playlist.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class PlayerManager;
class PlaylistManager;

// The player bar's tabs: one per display that takes part in playback, in display order, or the one
// mirrored tab. Rows are keyed by the display's id and change by insert, remove and move only, so a tab
// keeps its delegate while its display stays; a republished but equal state changes nothing.
class PlayerBarModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isMirrored READ isMirrored NOTIFY isMirroredChanged)

public:
    enum Role {
        PlayerIdRole = Qt::UserRole + 1,
        DisplayNameRole,
        SubtitleRole,
        ThumbnailUrlRole,
        MatchedGeometryIdRole,
    };

    struct Tab {
        QUuid id;
        QString displayName;
        QString subtitle;
        QUrl thumbnailUrl;
        QString matchedGeometryID;

        bool operator==(const Tab&) const = default;
    };

    explicit PlayerBarModel(QObject* parent = nullptr);
    PlayerBarModel(PlayerManager& playerManager, PlaylistManager* playlistManager, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool isMirrored() const { return configuration_.get().mode == DisplayMode::mirrored; }
    const QList<Tab>& tabs() const { return tabs_; }

    // Mirrored: the selected item, else the first; per display: the items not switched off (a display
    // without a queue stays), in display order.
    static QList<PlayerItem> displayedItems(const QList<PlayerItem>& items, std::optional<QUuid> selection,
                                            const PlayerConfiguration& configuration);
    // What does not play, while the wallpaper agent says so; else the active playlist's name while the
    // playlist manager knows it, else the current item's title, else "Not Playing".
    static QString subtitle(const std::optional<PlayerQueue>& queue, const std::optional<PlaylistItem>& item,
                            const QList<Playlist>& playlists, const std::optional<QString>& failure = {});
    // "shared" for the selected item, its id's text for any other.
    static QString matchedGeometryID(const PlayerItem& item, std::optional<QUuid> selection);

signals:
    void isMirroredChanged();

private:
    void followItems();
    void followSelection(std::optional<QUuid> selection);
    void followConfiguration(const PlayerConfiguration& configuration);
    void rebuild();
    Tab tab(const PlayerItem& item) const;
    std::optional<PlayerQueue> activeQueue(const PlayerItem& item) const;

    PlayerManager& playerManager_;
    QPointer<PlaylistManager> playlistManager_;
    MirroredValue<QList<PlayerItem>> items_;
    MirroredValue<std::optional<QUuid>> selection_;
    MirroredValue<PlayerConfiguration> configuration_;
    QList<Tab> tabs_;
};
