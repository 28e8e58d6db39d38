#include "AnchorConstraint.h"

#include "ItemExtensions.h"

#include <QLoggingCategory>
#include <optional>

namespace {

using Attribute = AnchorConstraint::Attribute;

Q_LOGGING_CATEGORY(lcConstraints, "norvane.core.constraints")

bool isAncestorOrSelf(const QQuickItem* ancestor, const QQuickItem* item)
{
    for (; item; item = item->parentItem()) {
        if (item == ancestor) {
            return true;
        }
    }
    return false;
}

QQuickItem* nearestCommonItem(QQuickItem& first, QQuickItem& second)
{
    for (QQuickItem* candidate = &second; candidate; candidate = candidate->parentItem()) {
        if (isAncestorOrSelf(candidate, &first)) {
            return candidate;
        }
    }
    return nullptr;
}

// The second item's frame where the first item's position is measured: in the first item's parent.
QRectF frameSeenBy(const QQuickItem& second, const QQuickItem& first)
{
    const QRectF own(0, 0, second.width(), second.height());
    if (&second == first.parentItem()) {
        return own;
    }
    if (&second == &first) {
        return QRectF(first.position(), first.size());
    }
    return second.mapRectToItem(first.parentItem(), own);
}

qreal valueOf(const QRectF& frame, Attribute attribute)
{
    switch (attribute) {
    case Attribute::left:
        return frame.left();
    case Attribute::right:
        return frame.right();
    case Attribute::top:
        return frame.top();
    case Attribute::bottom:
        return frame.bottom();
    case Attribute::centerX:
        return frame.center().x();
    case Attribute::centerY:
        return frame.center().y();
    case Attribute::width:
        return frame.width();
    case Attribute::height:
        return frame.height();
    }
    return 0;
}

struct Axis {
    std::optional<qreal> leading, trailing, centre, length;
};

// Position and length along one axis from what the constraints fix; what they leave free keeps its value.
std::pair<qreal, qreal> solve(const Axis& axis, qreal position, qreal length)
{
    if (axis.length) {
        length = *axis.length;
    }
    if (axis.leading && axis.trailing) {
        return {*axis.leading, *axis.trailing - *axis.leading};
    }
    if (axis.leading) {
        return {*axis.leading, length};
    }
    if (axis.trailing) {
        return {*axis.trailing - length, length};
    }
    if (axis.centre) {
        return {*axis.centre - length / 2, length};
    }
    return {position, length};
}

} // namespace

AnchorConstraint::AnchorConstraint(QQuickItem& first, Attribute firstAttribute, QQuickItem* second,
                                   Attribute secondAttribute, qreal constant)
    : QObject(&first), first_(&first), second_(second), firstAttribute_(firstAttribute),
      secondAttribute_(secondAttribute), constant_(constant), relative_(second != nullptr)
{
}

void AnchorConstraint::setActive(bool active)
{
    if (active == isActive() || !first_) {
        return;
    }
    if (!active) {
        for (const auto& connection : std::as_const(connections_)) {
            disconnect(connection);
        }
        connections_.clear();
        holder_ = nullptr;
        return;
    }
    QQuickItem* holder = second_ ? nearestCommonItem(*first_, *second_) : first_.data();
    if (!holder) {
        qCWarning(lcConstraints) << "Cannot relate items without a common ancestor:" << first_ << second_;
        return;
    }
    static quint64 activations = 0;
    activationNumber_ = ++activations;
    holder_ = holder;
    QQuickItem* first = first_.data();
    const auto relayout = [first] { layOut(*first); };
    connections_ << connect(first, &QQuickItem::widthChanged, this, relayout)
                 << connect(first, &QQuickItem::heightChanged, this, relayout);
    if (second_ && second_ != first_) {
        QQuickItem* second = second_.data();
        connections_ << connect(second, &QQuickItem::xChanged, this, relayout)
                     << connect(second, &QQuickItem::yChanged, this, relayout)
                     << connect(second, &QQuickItem::widthChanged, this, relayout)
                     << connect(second, &QQuickItem::heightChanged, this, relayout);
    }
    // Leaving the holder ends the relation; one that only its set's activation knew of goes with it.
    connections_ << connect(first, &QQuickItem::parentChanged, this, [this] {
        if (holder_ && !isAncestorOrSelf(holder_, first_)) {
            setActive(false);
            if (property(ItemExtensions::builtByActivation).toBool()) {
                deleteLater();
            }
        }
    });
    layOut(*first);
}

bool AnchorConstraint::isEquivalent(const AnchorConstraint& other) const
{
    return first_ == other.first_ && firstAttribute_ == other.firstAttribute_ && second_ == other.second_ &&
           secondAttribute_ == other.secondAttribute_ && constant_ == other.constant_;
}

void AnchorConstraint::layOut(QQuickItem& item)
{
    if (ItemExtensions::translatesAutoresizingMaskIntoConstraints(item)) {
        return;
    }
    Axis horizontal;
    Axis vertical;
    for (const AnchorConstraint* constraint :
         item.findChildren<AnchorConstraint*>(Qt::FindDirectChildrenOnly)) {
        if (!constraint->isActive() || constraint->first_ != &item) {
            continue;
        }
        const QQuickItem* second = constraint->second_.data();
        if (constraint->relative_ && !second) {
            continue;
        }
        const qreal value = (second ? valueOf(frameSeenBy(*second, item), constraint->secondAttribute_) : 0) +
                            constraint->constant_;
        switch (constraint->firstAttribute_) {
        case Attribute::left:
            horizontal.leading = value;
            break;
        case Attribute::right:
            horizontal.trailing = value;
            break;
        case Attribute::centerX:
            horizontal.centre = value;
            break;
        case Attribute::width:
            horizontal.length = value;
            break;
        case Attribute::top:
            vertical.leading = value;
            break;
        case Attribute::bottom:
            vertical.trailing = value;
            break;
        case Attribute::centerY:
            vertical.centre = value;
            break;
        case Attribute::height:
            vertical.length = value;
            break;
        }
    }
    const auto [x, width] = solve(horizontal, item.x(), item.width());
    const auto [y, height] = solve(vertical, item.y(), item.height());
    item.setSize(QSizeF(width, height));
    item.setPosition(QPointF(x, y));
}
