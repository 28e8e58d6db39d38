#include "OnboardingViewConfiguration.h"

#include <cmath>
#include <limits>

const OnboardingViewConfiguration& OnboardingViewConfiguration::defaultConfiguration()
{
    static const OnboardingViewConfiguration configuration;
    return configuration;
}

double OnboardingViewConfiguration::actionMaxWidthValue() const
{
    return actionMaxWidth.value_or(std::numeric_limits<double>::infinity());
}

void OnboardingViewConfiguration::setActionMaxWidthValue(double value)
{
    if (std::isfinite(value) && value >= 0) {
        actionMaxWidth = value;
    } else {
        actionMaxWidth.reset();
    }
}
