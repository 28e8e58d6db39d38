#include "OnboardingFeature.h"

OnboardingFeature::OnboardingFeature(QString icon, QString title, QString description, QColor color)
    : id(QUuid::createUuid()), icon(std::move(icon)), title(std::move(title)),
      description(std::move(description)), color(std::move(color))
{
}
