#pragma once

#include "DiscoverShelfControlsSource.h"
#include "DiscoverShelfScrollNavigationState.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The chevrons over the Discover shelves: every shelf that can move reports its frame here, the pointer
// picks the shelf it is over, and the controls of that shelf are drawn above everything by one layer,
// whose buttons are kept out of card promotion by exclusion frames. Frames and the host's origin are
// rounded to half points and compared within half a point, so layout jitter changes nothing; the state
// announces a change only when the controls drawn change. Main thread.
class DiscoverShelfControlsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Each {sectionID, x, y, width, height, showsLeft, showsRight} in host coordinates.
    Q_PROPERTY(QVariantList visibleControls READ visibleControlList NOTIFY visibleControlsChanged)
    // The last change removed a shelf: the layer animates it out (ease-out, 0.12 s).
    Q_PROPERTY(bool removalAnimated READ removalAnimated NOTIFY visibleControlsChanged)
    Q_PROPERTY(QList<QRectF> exclusionFrames READ exclusionFrames NOTIFY exclusionFramesChanged)

public:
    using Sources = QHash<QString, DiscoverShelfControlsSource>;

    explicit DiscoverShelfControlsState(QObject* parent = nullptr) : QObject(parent) {}

    const Sources& sources() const { return sources_; }
    std::optional<QString> hoveredSectionID() const { return hoveredSectionID_; }
    bool removalAnimated() const { return removalAnimated_; }
    const QList<QRectF>& exclusionFrames() const { return exclusionFrames_; }
    int changeCount() const { return changeCount_; }
    int exclusionFrameUpdateCount() const { return exclusionFrameUpdateCount_; }

    void updateSource(const QString& sectionID, const std::optional<DiscoverShelfControlsSource>& source);
    void updateHostGlobalOrigin(const QPointF& origin);
    void updatePointerLocation(const std::optional<QPointF>& location);
    void updateShelfControlExclusionFrames(const QList<QRectF>& frames);

    static QList<DiscoverShelfControlsSource> visibleControls(const Sources& sources,
                                                              const std::optional<QString>& hoveredSectionID,
                                                              const QPointF& hostGlobalOrigin);
    static std::optional<QString> hoveredSectionID(const Sources& sources,
                                                   const std::optional<QPointF>& pointer,
                                                   const QPointF& hostGlobalOrigin);
    // The rectangles a shelf's buttons cover (frame in host coordinates), left first.
    static QList<QRectF> exclusionFrames(const QRectF& frame, const DiscoverShelfControlsSource& source);
    // What a shelf reports: nothing while its container scrolls, when it cannot move, or for a frame
    // that is empty or not finite; else the frame rounded to half points.
    static std::optional<DiscoverShelfControlsSource>
    frameReport(const QString& sectionID, const QRectF& globalFrame, bool ancestorScrollIsActive,
                bool canNavigateLeft, bool canNavigateRight);
    // From a shelf's scroll: the card at the leading edge (halves away from zero) and the two flags.
    static DiscoverShelfScrollNavigationState navigationState(int itemCount, double offset, double itemWidth,
                                                              double itemSpacing, double visibleMaxX,
                                                              double contentWidth);
    static double halfPointRounded(double value);

    // For the views.
    Q_INVOKABLE void reportShelf(const QString& sectionID, const QRectF& globalFrame,
                                 bool ancestorScrollIsActive, bool canNavigateLeft, bool canNavigateRight);
    Q_INVOKABLE void removeShelf(const QString& sectionID);
    Q_INVOKABLE void updateHostOrigin(double x, double y);
    Q_INVOKABLE void pointerMoved(const QVariant& location);
    // The exclusion frames of the controls drawn now; stored unless within half a point of the last.
    Q_INVOKABLE void refreshExclusionFrames();
    Q_INVOKABLE void clearExclusionFrames();
    Q_INVOKABLE static QVariantMap navigationStateMap(int itemCount, double offset, double itemWidth,
                                                      double itemSpacing, double visibleMaxX,
                                                      double contentWidth);

signals:
    void visibleControlsChanged();
    void exclusionFramesChanged();

private:
    QVariantList visibleControlList() const;
    void announce(bool removal);

    Sources sources_;
    std::optional<QString> hoveredSectionID_;
    QPointF hostGlobalOrigin_;
    std::optional<QPointF> pointerLocation_;
    QList<QRectF> exclusionFrames_;
    bool removalAnimated_ = false;
    int changeCount_ = 0;
    int exclusionFrameUpdateCount_ = 0;
};
