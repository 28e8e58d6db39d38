#pragma once

#include "Clock.h"
#include "HeroSnapBehavior.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>

// The hero carousel's state over its invisible track: the normalized offset (180 per page), the item nearest
// the track's position and the one it last came to rest on, the engagement of the scroll, and the alignment
// that jumps the track to the current item after a width change while the track's reports are ignored.
class HeroCarouselModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QVariantList itemIds READ itemIds WRITE setItemIds NOTIFY itemsChanged)
    // Read once, when the carousel is created.
    Q_PROPERTY(QVariant initialItemId MEMBER initialItemId_)
    Q_PROPERTY(double width READ width NOTIFY geometryChanged)
    Q_PROPERTY(double pageWidth READ pageWidth NOTIFY geometryChanged)
    Q_PROPERTY(double leadingPadding READ leadingPadding NOTIFY geometryChanged)
    Q_PROPERTY(double slideDistance READ slideDistance NOTIFY geometryChanged)
    Q_PROPERTY(double scrollOffset READ scrollOffset NOTIFY positionChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY positionChanged)
    Q_PROPERTY(int settledIndex READ settledIndex NOTIFY positionChanged)
    Q_PROPERTY(bool isScrollEngaged READ isScrollEngaged NOTIFY scrollEngagementChange)
    Q_PROPERTY(bool alignmentPending READ alignmentPending NOTIFY alignmentPendingChanged)

public:
    static constexpr double progressStride = 180;

    explicit HeroCarouselModel(QObject* parent = nullptr, Clock& clock = Clock::system());
    ~HeroCarouselModel() override;

    // The first ids and the initial one: both the current and the settled item start there (on the first
    // item when no item has that id).
    void start(const QVariantList& ids, const QVariant& initialItemId);

    QVariantList itemIds() const { return ids_; }
    void setItemIds(const QVariantList& ids);
    double width() const { return width_; }
    double pageWidth() const;
    double leadingPadding() const;
    double slideDistance() const;
    double scrollOffset() const { return scrollOffset_; }
    int currentIndex() const;
    int settledIndex() const;
    bool isScrollEngaged() const { return engaged_; }
    bool alignmentPending() const { return generation_ > 0; }
    HeroSnapBehavior snapBehavior() const;

    Q_INVOKABLE void handleWidthChange(double width);
    Q_INVOKABLE void handleScrollGeometryChange(double rawX, double leadingInset, double trailingInset);
    // Idle settles on the current item; any other phase engages.
    Q_INVOKABLE void scrollPhaseChanged(bool idle);
    // The paging buttons: -1 left, +1 right; asks for an animated scroll to the neighbour.
    Q_INVOKABLE void pageBy(int delta);
    // The resting track x of a gesture that began at `startX`, for a proposed end.
    Q_INVOKABLE double restingX(double proposedX, double startX) const;
    // The track x of an item's leading edge.
    Q_INVOKABLE double trackX(int index) const;
    Q_INVOKABLE void disappear();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void itemsChanged();
    void geometryChanged();
    void positionChanged();
    void alignmentPendingChanged();
    void currentItemChange(const QVariant& id);
    void scrollEngagementChange(bool engaged);
    void scrollProgress(double pages);
    // The track should move its leading edge to the item.
    void scrollToIndexRequested(int index, bool animated);

private:
    int indexOf(const QVariant& id) const;
    void notifyScrollProgress();
    void scheduleLayoutAlignment(const QVariant& id);
    void setScrollEngaged(bool engaged);
    void setGeneration(qint64 generation);

    Clock& clock_;
    QVariantList ids_;
    QVariant initialItemId_;
    QVariant currentId_;
    QVariant settledId_;
    double scrollOffset_ = 0;
    double width_ = 0;
    double earlyWidth_ = 0;
    qint64 generation_ = 0;
    qint64 settleGeneration_ = 0;
    bool engaged_ = false;
    bool started_ = false;
    HeroCarouselScrollMetrics lastMetrics_{-1, -1, -1};
    std::unique_ptr<ScheduledCall> alignment_;
};
