#include "CardViewState.h"

#include <QJSValue>

CardViewState::CardViewState(QObject* parent) : QObject(parent) {}

void CardViewState::setDisabled(bool disabled)
{
    if (disabled_ == disabled) {
        return;
    }
    disabled_ = disabled;
    emit inputsChanged();
    if (disabled && !hoverState_ && !creating_) {
        setHovered(false);
    }
    emit hoverChanged();
}

void CardViewState::setHoverState(const std::optional<CardHoverState>& state)
{
    if (hoverState_ == state && hoverState_.has_value() == state.has_value()) {
        return;
    }
    hoverState_ = state;
    emit inputsChanged();
    emit hoverChanged();
}

QVariant CardViewState::hoverStateValue() const
{
    return hoverState_ ? QVariant::fromValue(*hoverState_) : QVariant();
}

void CardViewState::setHoverStateValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        setHoverState(std::nullopt);
        return;
    }
    if (value.canConvert<CardHoverState>() && value.metaType() == QMetaType::fromType<CardHoverState>()) {
        setHoverState(value.value<CardHoverState>());
        return;
    }
    const QVariantMap map =
        value.canConvert<QJSValue>() ? value.value<QJSValue>().toVariant().toMap() : value.toMap();
    CardHoverState state;
    state.isHovered = map.value(QStringLiteral("isHovered")).toBool();
    state.setLocationValue(map.value(QStringLiteral("location")));
    setHoverState(state);
}

void CardViewState::setTracksHover(bool tracks)
{
    if (tracksHover_ != tracks) {
        tracksHover_ = tracks;
        emit inputsChanged();
    }
}

void CardViewState::setHasParallax(bool has)
{
    if (hasParallax_ != has) {
        hasParallax_ = has;
        emit inputsChanged();
    }
}

void CardViewState::setHasThumbnail(bool has)
{
    if (hasThumbnail_ != has) {
        hasThumbnail_ = has;
        emit inputsChanged();
        emit hoverChanged();
    }
}

void CardViewState::setKeepsHoverLayersMounted(bool keeps)
{
    if (keepsHoverLayersMounted_ != keeps) {
        keepsHoverLayersMounted_ = keeps;
        emit inputsChanged();
        emit hoverChanged();
    }
}

bool CardViewState::effectiveIsHovered() const
{
    if (disabled_) {
        return false;
    }
    return hoverState_ ? hoverState_->isHovered : internalIsHovered_;
}

std::optional<QPointF> CardViewState::effectiveHoverLocation() const
{
    if (hoverState_ && hoverState_->location) {
        return hoverState_->location;
    }
    return hoverLocation_;
}

QVariant CardViewState::effectiveHoverLocationValue() const
{
    const std::optional<QPointF> location = effectiveHoverLocation();
    return location ? QVariant(*location) : QVariant();
}

void CardViewState::trackerHoverChanged(bool hovered)
{
    setHovered(hovered);
}

void CardViewState::trackerLocationChanged(QPointF location)
{
    updateHoverLocation(location);
}

void CardViewState::setHovered(bool hovered)
{
    const bool changed = internalIsHovered_ != hovered;
    internalIsHovered_ = hovered;
    if (!hovered) {
        updateHoverLocation(std::nullopt);
    } else if (changed) {
        emit hoverChanged();
    }
}

void CardViewState::updateHoverLocation(const std::optional<QPointF>& location)
{
    hoverLocation_ = location;
    emit hoverChanged();
    emit hoverLocationReported(location ? QVariant(*location) : QVariant());
}
