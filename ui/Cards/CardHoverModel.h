#pragma once

#include "CardHoverEffects.h"
#include "DampedSpring.h"

#include <QMatrix4x4>
#include <QObject>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

// The animated look of a card under the pointer: the effects of CardHoverEffects, moved by the rule the
// update calls for. A changed location moves everything with the short critically damped spring (no
// animation without a parallax); a changed flag alone with the bouncier spring (a 0.2 s ease-in-out
// without a parallax). The spring values drive the outputs; `settled` is true when nothing moves.
class CardHoverModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasParallax READ hasParallax WRITE setHasParallax NOTIFY inputsChanged)
    Q_PROPERTY(CardParallax parallax READ parallax WRITE setParallax NOTIFY inputsChanged)
    Q_PROPERTY(bool isHovered READ isHovered WRITE setHovered NOTIFY inputsChanged)
    // A point in card coordinates, or undefined.
    Q_PROPERTY(QVariant hoverLocation READ hoverLocation WRITE setHoverLocation NOTIFY inputsChanged)
    Q_PROPERTY(QSizeF cardSize READ cardSize WRITE setCardSize NOTIFY inputsChanged)
    // The card's laid-out size, about whose centre it tilts and lifts (the measured `cardSize` only moves
    // the pointer's offsets, and stays empty while nothing needs it).
    Q_PROPERTY(QSizeF frameSize MEMBER frameSize_ NOTIFY effectsChanged)

    Q_PROPERTY(QMatrix4x4 transform READ transform NOTIFY effectsChanged)
    Q_PROPERTY(double scale READ scale NOTIFY effectsChanged)
    Q_PROPERTY(double hoverAmount READ hoverAmount NOTIFY effectsChanged)
    Q_PROPERTY(double shadowOpacity READ shadowOpacity NOTIFY effectsChanged)
    Q_PROPERTY(double shadowRadius READ shadowRadius NOTIFY effectsChanged)
    Q_PROPERTY(double shadowYOffset READ shadowYOffset NOTIFY effectsChanged)
    Q_PROPERTY(QPointF foregroundOffset READ foregroundOffset NOTIFY effectsChanged)
    Q_PROPERTY(bool showsSpecular READ showsSpecular NOTIFY effectsChanged)
    Q_PROPERTY(QPointF specularCentre READ specularCentre NOTIFY effectsChanged)
    Q_PROPERTY(double specularOpacity READ specularOpacity NOTIFY effectsChanged)
    Q_PROPERTY(double borderOpacity READ borderOpacity NOTIFY effectsChanged)
    Q_PROPERTY(bool settled READ isSettled NOTIFY effectsChanged)

public:
    enum class Rule { none, locationSpring, hoverSpring, easeInOut };
    Q_ENUM(Rule)

    explicit CardHoverModel(QObject* parent = nullptr);

    bool hasParallax() const { return hasParallax_; }
    void setHasParallax(bool has);
    CardParallax parallax() const { return parallax_; }
    void setParallax(const CardParallax& parallax);
    bool isHovered() const { return target_.isHovered; }
    void setHovered(bool hovered);
    QVariant hoverLocation() const;
    void setHoverLocation(const QVariant& location);
    QSizeF cardSize() const { return target_.size; }
    void setCardSize(const QSizeF& size);

    // What the animated values aim at.
    const CardHoverEffects& target() const { return target_; }
    Rule lastRule() const { return lastRule_; }

    QMatrix4x4 transform() const;
    double scale() const;
    double hoverAmount() const { return amount_.value(); }
    double shadowOpacity() const;
    double shadowRadius() const;
    double shadowYOffset() const;
    QPointF foregroundOffset() const;
    bool showsSpecular() const;
    QPointF specularCentre() const;
    double specularOpacity() const;
    double borderOpacity() const;
    bool isSettled() const;

    // Which rule moves an update that changed the location, the flag, or both.
    static Rule ruleFor(bool hasParallax, bool locationChanged, bool flagChanged);

signals:
    void inputsChanged();
    void effectsChanged();

private:
    void changeTargets(bool locationChanged, bool flagChanged);
    // The part of the hovered look that needs a parallax, as animated.
    double activeAmount() const { return hasParallax_ ? amount_.value() : 0; }
    QPointF offset() const { return {offsetX_.value(), offsetY_.value()}; }

    bool hasParallax_ = false;
    QSizeF frameSize_;
    CardParallax parallax_;
    CardHoverEffects target_;
    Rule lastRule_ = Rule::none;
    DampedSpring amount_;
    DampedSpring offsetX_;
    DampedSpring offsetY_;
    QVariantAnimation ease_;
    std::array<double, 3> easeFrom_{};
    std::array<double, 3> easeTo_{};
};
