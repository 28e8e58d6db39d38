#pragma once

#include "OnboardingCustomContentStep.h"
#include "OnboardingCustomStep.h"
#include "OnboardingFeature.h"
#include "OnboardingHighlight.h"

#include <QList>
#include <QVariantMap>
#include <variant>

// One page of the onboarding container: the intro's features, a highlight, a custom page or a content page.
using OnboardingStep =
    std::variant<QList<OnboardingFeature>, OnboardingHighlight, OnboardingCustomStep, OnboardingCustomContentStep>;

namespace OnboardingSteps {

// A step from the map a QML caller gives: "kind" ("intro", "highlight", "custom" or "content") and the
// payload's fields by name ("features" a list of maps with icon, title, description and color; views
// as components). Nothing for an unknown kind.
std::optional<OnboardingStep> fromVariant(const QVariantMap& map);

} // namespace OnboardingSteps
