#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// What a modal alert shows: a message, an optional explanation below it and its buttons, the first
// being the default one.
struct Alert {
    enum class Style { informational, warning, critical };

    Style style = Style::warning;
    QString messageText;
    QString informativeText;
    QStringList buttons{QStringLiteral("OK")};

    // The form the alert hosts read.
    QVariantMap toVariantMap() const;
};
