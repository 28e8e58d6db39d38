#pragma once

#include "PlayerConfiguration.h"
#include "PlayerItem.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class PlayerManager;

// The display-mode panel's content: the mode switch, then the mirrored queue's row or one row per
// display, each with its options block. It holds no player state of its own beyond which block is open;
// every choice goes to the player manager, and the menu hands it the next published state. The open
// blocks survive every such refresh.
class DisplayModePopoverModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the HUD display menu")
    Q_PROPERTY(bool isMirrored READ isMirrored NOTIFY changed)
    Q_PROPERTY(QStringList displayIds READ displayIds NOTIFY displayIdsChanged)
    Q_PROPERTY(bool mirroredExpanded READ mirroredExpanded NOTIFY changed)
    Q_PROPERTY(QVariantMap mirroredRow READ mirroredRow NOTIFY changed)
    Q_PROPERTY(int revision READ revision NOTIFY changed)

public:
    struct DisplayRow {
        QUuid id;
        QString name;
        bool isBuiltIn = false;
        bool isDisabled = false;
        bool isPlaylistActive = false;
        bool isShuffled = false;
        PlaybackMode playbackMode = PlaybackMode::loops(1);
        bool isLastEnabled = false;
        bool isExpanded = false;

        // What a click on the main area does, for its help tag; empty where it does nothing.
        QString toggleHelp() const;
    };

    explicit DisplayModePopoverModel(PlayerManager& playerManager, QObject* parent = nullptr);

    // What the menu last published: the mode, the displays in display order and the configuration.
    void setInputs(DisplayMode displayMode, const QList<PlayerItem>& sortedItems,
                   const PlayerConfiguration& configuration);

    bool isMirrored() const { return displayMode_ == DisplayMode::mirrored; }
    QStringList displayIds() const { return displayIds_; }
    bool mirroredExpanded() const { return mirroredExpanded_; }
    std::optional<QUuid> expandedDisplayID() const { return expandedDisplayID_; }
    int revision() const { return revision_; }
    // Displays whose queue is not switched off; a display without a queue counts.
    int enabledDisplayCount() const;
    QList<DisplayRow> displayRows() const;

    // "playbackMode" status and "options" of the mirrored queue, for its row and options block.
    QVariantMap mirroredRow() const;
    // One display's row: "name", "isBuiltIn", "isDisabled", "isPlaylistActive", "isShuffled",
    // "isLastEnabled", "isExpanded", "toggleHelp", "status", "options"; empty for an unknown id.
    Q_INVOKABLE QVariantMap displayRow(const QString& id) const;

    Q_INVOKABLE void toggleDisplayMode();
    Q_INVOKABLE void toggleMirroredExpanded();
    Q_INVOKABLE void selectMirroredOption(int option);
    Q_INVOKABLE void toggleMirroredShuffle();
    // Nothing for the last display still on.
    Q_INVOKABLE void toggleDisplay(const QString& id);
    Q_INVOKABLE void toggleDisplayExpanded(const QString& id);
    Q_INVOKABLE void selectDisplayOption(const QString& id, int option);
    Q_INVOKABLE void toggleDisplayShuffle(const QString& id);

signals:
    void changed();
    void displayIdsChanged();

private:
    std::optional<PlayerQueue> queue(const QUuid& display) const;
    DisplayRow row(const PlayerItem& item) const;
    void touch();

    PlayerManager& playerManager_;
    DisplayMode displayMode_ = DisplayMode::individual;
    QList<PlayerItem> sortedItems_;
    PlayerConfiguration configuration_;
    QStringList displayIds_;
    std::optional<QUuid> expandedDisplayID_;
    bool mirroredExpanded_ = false;
    int revision_ = 0;
};
