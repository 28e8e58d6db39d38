#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QQmlComponent>
#include <QString>
#include <optional>

// A highlight page: an artwork (a movie from the resources, the caller's view or a gradient card) over an
// optional badge, a title and a description. `subtitle` shows only on the gradient card.
struct OnboardingHighlight {
    QString title;
    QString subtitle;
    QString description;
    std::optional<QString> artworkSystemName;
    QList<QColor> artworkGradient;
    QPointer<QQmlComponent> artworkView;
    std::optional<QString> videoPath;
    std::optional<QString> badge;
};
