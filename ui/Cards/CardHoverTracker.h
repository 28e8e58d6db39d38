#pragma once

#include "Clock.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <memory>

// Whether the pointer is over a card and where, in card coordinates (origin top-left). Laid behind the
// card at its size, it takes no clicks: it hears the pointer enter, move and leave while its window is
// active, and while hovered it also watches the window's events, so a drag that began on the card keeps
// reporting and a pointer that left without a leave event ends the hover. A card that appears, or is
// enabled again, under a resting pointer turns hovered on the next turn. Inside a pausing card container
// it goes quiet while the container scrolls, and says once that hover ended when scrolling begins.
// Containment is half-open: the right and bottom edges are outside.
class CardHoverTracker : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool disabled READ isDisabled WRITE setDisabled NOTIFY disabledChanged)
    Q_PROPERTY(bool isHovering READ isHovering NOTIFY hoveringChanged)
    Q_PROPERTY(bool isTrackingEnabled READ isTrackingEnabled NOTIFY trackingEnabledChanged)

public:
    explicit CardHoverTracker(QQuickItem* parent = nullptr);
    ~CardHoverTracker() override;

    bool isDisabled() const { return disabled_; }
    void setDisabled(bool disabled);
    bool isHovering() const { return isHovering_; }
    bool isTrackingEnabled() const { return isTrackingEnabled_; }

    // The card's rectangle test: left and top edges inside, right and bottom outside.
    static bool contains(const QSizeF& size, const QPointF& point);

    // The clock of the next-turn re-sync; tests put a manual one in.
    static void setClock(Clock* clock);

signals:
    void disabledChanged();
    void hoveringChanged();
    void trackingEnabledChanged();
    void hoverChanged(bool hovered);
    void locationChanged(QPointF location);

protected:
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void componentComplete() override;

private:
    void connectScrollActivity();
    void updateTrackingEnabled();
    void setTrackingEnabled(bool enabled);
    void handlePointer(const QPointF& local);
    void startHover();
    void endHover();
    void removeMonitor();
    void scheduleResync();
    void resync();
    bool windowIsKey() const;

    bool disabled_ = false;
    bool isScrolling_ = false;
    bool isHovering_ = false;
    bool isTrackingEnabled_ = true;
    QPointer<QQuickWindow> monitoredWindow_;
    std::unique_ptr<ScheduledCall> resync_;
};
