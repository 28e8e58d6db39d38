#pragma once

#include <QEasingCurve>
#include <QList>
#include <QParallelAnimationGroup>
#include <QQuickItem>
#include <QVariant>
#include <functional>
#include <optional>

// Small animated operations on items, each over Qt's animation timer with the ease-in-out curve unless
// given another. Completions hold the items weakly.
namespace ItemAnimations {

enum class LayoutConstraint : quint8 { pinToEdges, center };

struct PropertyChange {
    QObject* target;
    QByteArray property;
    QVariant value;
};

// Shows or hides with a fade; nothing (and no completion) when the item already is so. The completion
// hides the item exactly when its opacity is then 0, so a fade the other way started meanwhile wins.
void setVisible(QQuickItem& item, bool visible, int durationMilliseconds,
                std::function<void()> completion = {});
// Fades out over 200 ms, then takes the item out of its parent.
void fadeOutAndRemove(QQuickItem& item, std::function<void()> completion = {});
// Fades `from` out (sliding it left by its own width when `slide` is set), takes it out, then fades
// `to` into `container`.
void transition(QQuickItem& container, QQuickItem& from, QQuickItem& to,
                std::optional<LayoutConstraint> layout, bool slide, int durationMilliseconds);
// Adds `item` on top of `container` at opacity 0, lays it out, and fades it in.
void fadeInSubview(QQuickItem& container, QQuickItem& item, std::optional<LayoutConstraint> layout,
                   int durationMilliseconds);
// Animates every change together; the group runs and deletes itself.
QParallelAnimationGroup* animate(int durationMilliseconds, const QEasingCurve& curve,
                                 const QList<PropertyChange>& changes, std::function<void()> completion = {});
// Qt Quick animates nothing implicitly, so there is nothing to turn off.
void disableImplicitAnimations(QQuickItem& item);

} // namespace ItemAnimations
