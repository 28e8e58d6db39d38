#include "CardHoverModel.h"

#include "TimingCurves.h"

CardHoverModel::CardHoverModel(QObject* parent) : QObject(parent)
{
    for (DampedSpring* spring : {&amount_, &offsetX_, &offsetY_}) {
        connect(spring, &DampedSpring::valueChanged, this, &CardHoverModel::effectsChanged);
        // `settled` changes when a spring comes to rest, after its last value.
        connect(spring, &QAbstractAnimation::stateChanged, this, &CardHoverModel::effectsChanged);
    }
    ease_.setDuration(200);
    ease_.setEasingCurve(TimingCurves::easeInEaseOut());
    ease_.setStartValue(0.0);
    ease_.setEndValue(1.0);
    connect(&ease_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double t = value.toDouble();
        std::array<DampedSpring*, 3> springs{&amount_, &offsetX_, &offsetY_};
        for (std::size_t i = 0; i < springs.size(); ++i) {
            springs[i]->setValue(easeFrom_[i] + (easeTo_[i] - easeFrom_[i]) * t);
        }
    });
    connect(&ease_, &QVariantAnimation::finished, this, &CardHoverModel::effectsChanged);
}

CardHoverModel::Rule CardHoverModel::ruleFor(bool hasParallax, bool locationChanged, bool flagChanged)
{
    if (locationChanged) {
        return hasParallax ? Rule::locationSpring : Rule::none;
    }
    if (flagChanged) {
        return hasParallax ? Rule::hoverSpring : Rule::easeInOut;
    }
    return Rule::none;
}

void CardHoverModel::setHasParallax(bool has)
{
    if (hasParallax_ == has) {
        return;
    }
    hasParallax_ = has;
    target_.parallax = has ? std::optional<CardParallax>(parallax_) : std::nullopt;
    emit inputsChanged();
    changeTargets(false, false);
}

void CardHoverModel::setParallax(const CardParallax& parallax)
{
    if (parallax_ == parallax) {
        return;
    }
    parallax_ = parallax;
    if (hasParallax_) {
        target_.parallax = parallax;
    }
    emit inputsChanged();
    emit effectsChanged();
}

void CardHoverModel::setHovered(bool hovered)
{
    if (target_.isHovered == hovered) {
        return;
    }
    target_.isHovered = hovered;
    emit inputsChanged();
    changeTargets(false, true);
}

QVariant CardHoverModel::hoverLocation() const
{
    return target_.location ? QVariant(*target_.location) : QVariant();
}

void CardHoverModel::setHoverLocation(const QVariant& location)
{
    const std::optional<QPointF> point = location.canConvert<QPointF>() && location.isValid()
                                             ? std::optional(location.toPointF())
                                             : std::nullopt;
    if (point == target_.location) {
        return;
    }
    target_.location = point;
    emit inputsChanged();
    changeTargets(true, false);
}

void CardHoverModel::setCardSize(const QSizeF& size)
{
    if (target_.size == size) {
        return;
    }
    target_.size = size;
    emit inputsChanged();
    changeTargets(true, false);
}

void CardHoverModel::changeTargets(bool locationChanged, bool flagChanged)
{
    const double amount = target_.isHovered ? 1 : 0;
    const QPointF offset = target_.isHovered ? target_.normalizedHoverOffset() : QPointF();
    const std::array<double, 3> targets{amount, offset.x(), offset.y()};
    std::array<DampedSpring*, 3> springs{&amount_, &offsetX_, &offsetY_};
    lastRule_ = ruleFor(hasParallax_, locationChanged, flagChanged);
    // An update that changes neither (the parallax switched) jumps; one whose location rule has no
    // animation keeps a running ease of the flag only when the flag did not move.
    ease_.stop();
    switch (lastRule_) {
    case Rule::none:
        for (std::size_t i = 0; i < springs.size(); ++i) {
            springs[i]->setValue(targets[i]);
        }
        break;
    case Rule::locationSpring:
    case Rule::hoverSpring: {
        const bool location = lastRule_ == Rule::locationSpring;
        for (std::size_t i = 0; i < springs.size(); ++i) {
            springs[i]->setResponse(location ? 0.18 : 0.35);
            springs[i]->setDampingFraction(location ? 1.0 : 0.75);
            springs[i]->setTarget(targets[i]);
        }
        break;
    }
    case Rule::easeInOut:
        for (std::size_t i = 0; i < springs.size(); ++i) {
            easeFrom_[i] = springs[i]->value();
            easeTo_[i] = targets[i];
        }
        ease_.start();
        break;
    }
    emit effectsChanged();
}

QMatrix4x4 CardHoverModel::transform() const
{
    const double a = activeAmount();
    const double tilt = hasParallax_ ? parallax_.maxTiltDegrees : 0;
    return CardHoverEffects::transform(frameSize_, -tilt * offsetY_.value() * a, tilt * offsetX_.value() * a,
                                       hasParallax_ ? parallax_.perspective : 0, scale());
}

double CardHoverModel::scale() const
{
    const double lift = hasParallax_ ? parallax_.liftScale : 1.05;
    return 1 + (lift - 1) * amount_.value();
}

double CardHoverModel::shadowOpacity() const
{
    return parallax_.shadowOpacity * activeAmount();
}

double CardHoverModel::shadowRadius() const
{
    return parallax_.shadowRadius * activeAmount();
}

double CardHoverModel::shadowYOffset() const
{
    return parallax_.shadowYOffset * activeAmount();
}

QPointF CardHoverModel::foregroundOffset() const
{
    return offset() * parallax_.foregroundDepth * activeAmount();
}

bool CardHoverModel::showsSpecular() const
{
    return target_.showsSpecular() || activeAmount() > 0.001;
}

QPointF CardHoverModel::specularCentre() const
{
    return {(offsetX_.value() + 1) * 0.5, (offsetY_.value() + 1) * 0.5};
}

double CardHoverModel::specularOpacity() const
{
    return parallax_.specularOpacity * activeAmount();
}

double CardHoverModel::borderOpacity() const
{
    return 0.147059 + (0.247059 - 0.147059) * amount_.value();
}

bool CardHoverModel::isSettled() const
{
    const auto still = [](const DampedSpring& spring) {
        return spring.state() != QAbstractAnimation::Running;
    };
    return ease_.state() != QAbstractAnimation::Running && still(amount_) && still(offsetX_) &&
           still(offsetY_);
}
