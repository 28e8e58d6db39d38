#include "AuroraViewCoordinator.h"

AuroraViewCoordinator::AuroraViewCoordinator(QObject* parent) : QObject(parent) {}

void AuroraViewCoordinator::setView(NSAuroraView* view)
{
    if (view_ == view) {
        return;
    }
    view_ = view;
    initialised_ = false;
    emit viewChanged();
    if (complete_) {
        initialiseView();
    }
}

void AuroraViewCoordinator::componentComplete()
{
    complete_ = true;
    initialiseView();
}

void AuroraViewCoordinator::initialiseView()
{
    // The first values, whatever order QML set them in.
    if (view_ && !initialised_) {
        initialised_ = true;
        view_->initialise(spots_, speed_);
    }
}

void AuroraViewCoordinator::setSpots(const QList<QColor>& spots)
{
    if (spots == spots_) {
        return;
    }
    spots_ = spots;
    emit spotsChanged();
    if (initialised_ && view_) {
        view_->updateSpots(spots_, replacesBands_);
    }
}

void AuroraViewCoordinator::setSpeed(double speed)
{
    if (speed == speed_) {
        return;
    }
    speed_ = speed;
    emit speedChanged();
    if (initialised_ && view_ && speed > 0) {
        view_->updateSpeed(speed);
    }
}

QVariantList AuroraViewCoordinator::spotsValue() const
{
    QVariantList list;
    for (const QColor& color : spots_) {
        list << color;
    }
    return list;
}

void AuroraViewCoordinator::setSpotsValue(const QVariantList& spots)
{
    QList<QColor> colors;
    for (const QVariant& spot : spots) {
        colors << (spot.canConvert<QColor>() ? spot.value<QColor>() : QColor(spot.toString()));
    }
    setSpots(colors);
}
