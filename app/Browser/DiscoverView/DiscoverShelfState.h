#pragma once

#include "DiscoverShelfNavigationCommand.h"
#include "DiscoverShelfScrollNavigationState.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One Discover shelf's scroll bookkeeping: the card it treats as leading, its measured width, the last
// navigation state its scroll reported, the restoration of the card the page remembered, and the moves
// that navigation commands ask for. It asks its view to scroll through scrollRequested(); with
// `scrollPositionDisabled` it keeps its books but never scrolls. Main thread.
class DiscoverShelfState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sectionID MEMBER sectionID_ NOTIFY inputsChanged)
    Q_PROPERTY(QStringList itemIDs MEMBER itemIDs_ NOTIFY inputsChanged)
    Q_PROPERTY(bool isLargeStyle MEMBER isLargeStyle_ NOTIFY inputsChanged)
    Q_PROPERTY(double spacing MEMBER spacing_ NOTIFY inputsChanged)
    Q_PROPERTY(double horizontalContentPadding MEMBER horizontalContentPadding_ NOTIFY inputsChanged)
    Q_PROPERTY(bool scrollPositionDisabled MEMBER scrollPositionDisabled_ NOTIFY inputsChanged)
    Q_PROPERTY(bool scrollPositionWritesDisabled MEMBER scrollPositionWritesDisabled_ NOTIFY inputsChanged)
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY inputsChanged)
    Q_PROPERTY(double cardHeight READ cardHeight NOTIFY inputsChanged)
    Q_PROPERTY(int targetIndex READ targetIndex NOTIFY stateChanged)
    Q_PROPERTY(bool canNavigateLeft READ canNavigateLeft NOTIFY stateChanged)
    Q_PROPERTY(bool canNavigateRight READ canNavigateRight NOTIFY stateChanged)

public:
    explicit DiscoverShelfState(QObject* parent = nullptr);

    double cardWidth() const { return isLargeStyle_ ? 320 : 240; }
    double cardHeight() const { return cardWidth() / 1.6; }
    int targetIndex() const { return targetIndex_; }
    double containerWidth() const { return containerWidth_; }
    std::optional<QString> initialScrollID() const { return initialScrollID_; }
    bool isRestoringInitialScroll() const { return isRestoringInitialScroll_; }
    std::optional<QString> pendingScrollID() const { return pendingScrollID_; }
    int visibleItemCount() const;
    bool canNavigateLeft() const;
    bool canNavigateRight() const;

    // The card the page remembered, looked up among the items; set once, when the shelf is made.
    Q_INVOKABLE void setInitialScrollID(const QString& vistrelId);
    Q_INVOKABLE void updateContainerWidth(double width);
    Q_INVOKABLE void updateNavigationState(int visibleIndex, bool canNavigateLeft, bool canNavigateRight);
    void updateNavigationState(const DiscoverShelfScrollNavigationState& state);
    Q_INVOKABLE void updateVisibleItem(int index, const QString& itemID);
    // The row's scroll: `offset` from the leading margin, the visible area's end and the content's end.
    // Reports the navigation state, then a new leading card (unless scroll-position writes are off).
    Q_INVOKABLE void reportScrollGeometry(double offset, double visibleMaxX, double contentWidth);
    // The shelf came into view: asks for the restoring scroll once (after a turn), then restoration ends.
    Q_INVOKABLE void restoreInitialScroll();
    // The restoring scroll was made.
    Q_INVOKABLE void finishRestoration();
    Q_INVOKABLE void handleNavigationCommand(const DiscoverShelfNavigationCommand& command);
    bool applyNavigation(int delta);

signals:
    void inputsChanged();
    void stateChanged();
    // `animated`: the 0.4 s ease-in-out of a navigation move; else the restoring jump.
    void scrollRequested(int index, bool animated);
    void scrolledItemChange(const QString& vistrelId);

private:
    void scrollToPendingItem();

    QString sectionID_;
    QStringList itemIDs_;
    bool isLargeStyle_ = false;
    double spacing_ = 12;
    double horizontalContentPadding_ = 30;
    bool scrollPositionDisabled_ = false;
    bool scrollPositionWritesDisabled_ = false;
    DiscoverShelfScrollNavigationState lastReportedState_;
    int targetIndex_ = 0;
    double containerWidth_ = 0;
    std::optional<DiscoverShelfScrollNavigationState> scrollNavigationState_;
    std::optional<QString> initialScrollID_;
    bool isRestoringInitialScroll_ = false;
    std::optional<QString> pendingScrollID_;
};
