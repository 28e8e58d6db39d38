#include "ItemAnimations.h"

#include "ItemExtensions.h"
#include "TimingCurves.h"

#include <QPointer>
#include <QPropertyAnimation>

namespace ItemAnimations {

namespace {

constexpr int fadeOutAndRemoveMilliseconds = 200;

QParallelAnimationGroup* run(QParallelAnimationGroup* group, std::function<void()> completion)
{
    QObject::connect(group, &QAbstractAnimation::finished, [completion] {
        if (completion) {
            completion();
        }
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
    return group;
}

} // namespace

QParallelAnimationGroup* animate(int durationMilliseconds, const QEasingCurve& curve,
                                 const QList<PropertyChange>& changes, std::function<void()> completion)
{
    auto* group = new QParallelAnimationGroup();
    for (const PropertyChange& change : changes) {
        auto* animation = new QPropertyAnimation(change.target, change.property, group);
        animation->setEndValue(change.value);
        animation->setDuration(durationMilliseconds);
        animation->setEasingCurve(curve);
    }
    return run(group, std::move(completion));
}

void setVisible(QQuickItem& item, bool visible, int durationMilliseconds, std::function<void()> completion)
{
    if (item.isVisible() == visible) {
        return;
    }
    // The latest fade is the one that counts.
    for (QPropertyAnimation* running :
         item.findChildren<QPropertyAnimation*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (running->propertyName() == "opacity") {
            running->stop();
        }
    }
    item.setVisible(true);
    auto* fade = new QPropertyAnimation(&item, "opacity", &item);
    fade->setEndValue(visible ? 1.0 : 0.0);
    fade->setDuration(durationMilliseconds);
    fade->setEasingCurve(TimingCurves::easeInEaseOut());
    QPointer<QQuickItem> guarded(&item);
    // A fade cut short by a later one ends then, finding the opacity that fade has left.
    QObject::connect(fade, &QAbstractAnimation::stateChanged,
                     [guarded, completion](QAbstractAnimation::State state) {
                         if (state != QAbstractAnimation::Stopped) {
                             return;
                         }
                         if (guarded) {
                             guarded->setVisible(guarded->opacity() != 0.0);
                         }
                         if (completion) {
                             completion();
                         }
                     });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void fadeOutAndRemove(QQuickItem& item, std::function<void()> completion)
{
    QPointer<QQuickItem> guarded(&item);
    animate(fadeOutAndRemoveMilliseconds, TimingCurves::easeInEaseOut(), {{&item, "opacity", 0.0}},
            [guarded, completion] {
                if (guarded) {
                    guarded->setParentItem(nullptr);
                }
                if (completion) {
                    completion();
                }
            });
}

void transition(QQuickItem& container, QQuickItem& from, QQuickItem& to,
                std::optional<LayoutConstraint> layout, bool slide, int durationMilliseconds)
{
    QList<PropertyChange> changes{{&from, "opacity", 0.0}};
    if (slide) {
        changes.append({&from, "x", from.x() - from.width()});
    }
    QPointer<QQuickItem> container_(&container);
    QPointer<QQuickItem> outgoing(&from);
    QPointer<QQuickItem> incoming(&to);
    animate(durationMilliseconds, TimingCurves::easeInEaseOut(), changes,
            [container_, outgoing, incoming, layout, durationMilliseconds] {
                if (outgoing) {
                    outgoing->setParentItem(nullptr);
                }
                if (container_ && incoming) {
                    fadeInSubview(*container_, *incoming, layout, durationMilliseconds);
                }
            });
}

void fadeInSubview(QQuickItem& container, QQuickItem& item, std::optional<LayoutConstraint> layout,
                   int durationMilliseconds)
{
    item.setOpacity(0.0);
    item.setParentItem(&container);
    const QList<QQuickItem*> siblings = container.childItems();
    if (siblings.size() > 1 && siblings.last() != &item) {
        item.stackAfter(siblings.last());
    }
    if (layout == LayoutConstraint::center) {
        ItemExtensions::activate(item, ItemExtensions::ConstraintsSet::centerInSuperview);
    } else if (layout == LayoutConstraint::pinToEdges) {
        ItemExtensions::activate(item, ItemExtensions::ConstraintsSet::fillSuperview);
    }
    animate(durationMilliseconds, TimingCurves::easeInEaseOut(), {{&item, "opacity", 1.0}});
}

void disableImplicitAnimations(QQuickItem&) {}

} // namespace ItemAnimations
