#include "AnyRoute.h"

QString AnyRoute::typeName() const
{
    return box_ ? QString::fromLatin1(box_->metaType().name()) : QString();
}

QString AnyRoute::description() const
{
    return box_ ? box_->describe() : QStringLiteral("nil");
}

bool AnyRoute::operator==(const AnyRoute& other) const
{
    if (box_ == other.box_) {
        return true;
    }
    if (!box_ || !other.box_ || box_->metaType() != other.box_->metaType()) {
        return false;
    }
    return box_->equals(*other.box_);
}
