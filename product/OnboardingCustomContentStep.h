#pragma once

#include <QPointer>
#include <QQmlComponent>
#include <QString>
#include <optional>

// A page that the caller's view fills above the action column.
struct OnboardingCustomContentStep {
    QPointer<QQmlComponent> contentView;
    std::optional<QString> primaryButtonTitle;
    bool isPrimaryButtonEnabled = true;
    std::optional<QString> validationMessage;
    // Keeps the message row's room while no message shows, so the content keeps its size.
    bool reservesValidationMessageSpace = false;
};
