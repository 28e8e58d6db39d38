#pragma once

#include "Clock.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <memory>

// Whether card containers scroll, attached to items as `CardScrollActivity`.
//
// On a Flickable, `pausesHover` or `reportsActivity` makes it a container: it scrolls while dragged,
// flicked or moving, during a burst of wheel events (until 150 ms after the last) and during the library's
// own scroll animations (`beginScrollAnimation`/`endScrollAnimation`). Every container counts in
// CardPromotionScrollState and reports upwards through `descendantIsScrolling` (any container in an
// item's subtree, the item included); a pausing one also sets `containerIsScrolling` for its subtree.
// `containerIsScrolling` is the nearest value above an item (false where none is set) and may itself be
// set for a subtree.
class CardScrollActivity : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("CardScrollActivity is attached to items")
    QML_ATTACHED(CardScrollActivity)
    Q_PROPERTY(bool pausesHover READ pausesHover WRITE setPausesHover NOTIFY containerChanged)
    Q_PROPERTY(bool reportsActivity READ reportsActivity WRITE setReportsActivity NOTIFY containerChanged)
    Q_PROPERTY(bool isScrolling READ isScrolling NOTIFY isScrollingChanged)
    Q_PROPERTY(bool containerIsScrolling READ containerIsScrolling WRITE setContainerIsScrolling NOTIFY
                   containerIsScrollingChanged)
    Q_PROPERTY(bool descendantIsScrolling READ descendantIsScrolling NOTIFY descendantIsScrollingChanged)

public:
    static constexpr qint64 wheelBurstMilliseconds = 150;

    explicit CardScrollActivity(QObject* owner);
    ~CardScrollActivity() override;
    static CardScrollActivity* qmlAttachedProperties(QObject* owner) { return new CardScrollActivity(owner); }
    // The attached object of an item, made when `create` is set.
    static CardScrollActivity* of(QObject* object, bool create = true);

    bool pausesHover() const { return pausesHover_; }
    void setPausesHover(bool pauses);
    bool reportsActivity() const { return reportsActivity_; }
    void setReportsActivity(bool reports);
    bool isContainer() const { return pausesHover_ || reportsActivity_; }

    bool isScrolling() const { return isScrolling_; }
    bool containerIsScrolling() const;
    void setContainerIsScrolling(bool scrolling);
    bool descendantIsScrolling() const { return descendantIsScrolling_; }

    // The library's animated scrolls count as scrolling while they run.
    Q_INVOKABLE void beginScrollAnimation();
    Q_INVOKABLE void endScrollAnimation();

    // The clock of the wheel bursts; tests put a manual one in.
    static void setClock(Clock* clock);

signals:
    void containerChanged();
    void isScrollingChanged();
    void containerIsScrollingChanged();
    void descendantIsScrollingChanged();

private slots:
    void phaseChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether this item's subtree below it takes its value from here.
    bool holdsValue() const { return isSet_ || pausesHover_; }
    bool heldValue() const { return isSet_ ? value_ : isScrolling_; }
    void observe();
    void setIsScrolling(bool scrolling);
    void announceBelow();
    void updateDescendantIsScrolling();
    static void updateAncestors(QQuickItem& from);
    static Clock& clock();

    QPointer<QQuickItem> item_;
    bool pausesHover_ = false;
    bool reportsActivity_ = false;
    bool observing_ = false;
    bool isScrolling_ = false;
    bool isSet_ = false;
    bool value_ = false;
    bool descendantIsScrolling_ = false;
    bool inWheelBurst_ = false;
    int scrollAnimations_ = 0;
    std::unique_ptr<ScheduledCall> wheelBurstEnd_;
};
