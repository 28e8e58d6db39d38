#include "OnboardingStep.h"

namespace {

std::optional<QString> optionalText(const QVariantMap& map, const QString& key)
{
    const QVariant value = map.value(key);
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    return value.toString();
}

QList<QColor> colors(const QVariant& value)
{
    QList<QColor> colors;
    for (const QVariant& entry : value.toList()) {
        const QColor color = entry.value<QColor>();
        if (color.isValid()) {
            colors.append(color);
        }
    }
    return colors;
}

QQmlComponent* component(const QVariantMap& map, const QString& key)
{
    return qobject_cast<QQmlComponent*>(map.value(key).value<QObject*>());
}

bool flag(const QVariantMap& map, const QString& key, bool fallback)
{
    return map.contains(key) ? map.value(key).toBool() : fallback;
}

QList<OnboardingFeature> features(const QVariant& value)
{
    QList<OnboardingFeature> features;
    for (const QVariant& entry : value.toList()) {
        if (entry.metaType() == QMetaType::fromType<OnboardingFeature>()) {
            features.append(entry.value<OnboardingFeature>());
            continue;
        }
        const QVariantMap map = entry.toMap();
        features.append(OnboardingFeature(map.value(QStringLiteral("icon")).toString(),
                                          map.value(QStringLiteral("title")).toString(),
                                          map.value(QStringLiteral("description")).toString(),
                                          map.value(QStringLiteral("color")).value<QColor>()));
    }
    return features;
}

} // namespace

std::optional<OnboardingStep> OnboardingSteps::fromVariant(const QVariantMap& map)
{
    const QString kind = map.value(QStringLiteral("kind")).toString();
    if (kind == QLatin1String("intro")) {
        return features(map.value(QStringLiteral("features")));
    }
    if (kind == QLatin1String("highlight")) {
        OnboardingHighlight highlight;
        highlight.title = map.value(QStringLiteral("title")).toString();
        highlight.subtitle = map.value(QStringLiteral("subtitle")).toString();
        highlight.description = map.value(QStringLiteral("description")).toString();
        highlight.artworkSystemName = optionalText(map, QStringLiteral("artworkSystemName"));
        highlight.artworkGradient = colors(map.value(QStringLiteral("artworkGradient")));
        highlight.artworkView = component(map, QStringLiteral("artworkView"));
        highlight.videoPath = optionalText(map, QStringLiteral("videoPath"));
        highlight.badge = optionalText(map, QStringLiteral("badge"));
        return highlight;
    }
    if (kind == QLatin1String("custom")) {
        OnboardingCustomStep step;
        step.title = map.value(QStringLiteral("title")).toString();
        step.subtitle = optionalText(map, QStringLiteral("subtitle"));
        step.description = map.value(QStringLiteral("description")).toString();
        step.contentView = component(map, QStringLiteral("contentView"));
        step.primaryButtonTitle = optionalText(map, QStringLiteral("primaryButtonTitle"));
        step.isPrimaryButtonEnabled = flag(map, QStringLiteral("isPrimaryButtonEnabled"), true);
        step.validationMessage = optionalText(map, QStringLiteral("validationMessage"));
        return step;
    }
    if (kind == QLatin1String("content")) {
        OnboardingCustomContentStep step;
        step.contentView = component(map, QStringLiteral("contentView"));
        step.primaryButtonTitle = optionalText(map, QStringLiteral("primaryButtonTitle"));
        step.isPrimaryButtonEnabled = flag(map, QStringLiteral("isPrimaryButtonEnabled"), true);
        step.validationMessage = optionalText(map, QStringLiteral("validationMessage"));
        step.reservesValidationMessageSpace = flag(map, QStringLiteral("reservesValidationMessageSpace"), false);
        return step;
    }
    return std::nullopt;
}
