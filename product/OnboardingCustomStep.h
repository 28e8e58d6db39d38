#pragma once

#include <QPointer>
#include <QQmlComponent>
#include <QString>
#include <optional>

// A page of header texts over the caller's view, with its own primary button and validation message.
// An empty title makes the subtitle the page's heading.
struct OnboardingCustomStep {
    QString title;
    std::optional<QString> subtitle;
    QString description;
    QPointer<QQmlComponent> contentView;
    // "Next" when absent, on every page but the last.
    std::optional<QString> primaryButtonTitle;
    bool isPrimaryButtonEnabled = true;
    // Shown above the button while it is disabled.
    std::optional<QString> validationMessage;
};
