#pragma once

#include <QPointF>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// Hover handed to a card by its owner. Equal when the flags are and both locations are absent or equal
// (a coordinate that is not a number is never equal, so such a value is unequal even to itself).
struct CardHoverState {
    Q_GADGET
    QML_VALUE_TYPE(cardHoverState)
    Q_PROPERTY(bool isHovered MEMBER isHovered)
    Q_PROPERTY(QVariant location READ locationValue WRITE setLocationValue)

public:
    bool isHovered = false;
    std::optional<QPointF> location;

    QVariant locationValue() const { return location ? QVariant(*location) : QVariant(); }
    void setLocationValue(const QVariant& value)
    {
        location = value.isValid() ? std::optional(value.toPointF()) : std::nullopt;
    }

    bool operator==(const CardHoverState& other) const
    {
        if (isHovered != other.isHovered || location.has_value() != other.location.has_value()) {
            return false;
        }
        return !location || (location->x() == other.location->x() && location->y() == other.location->y());
    }
};
