#pragma once

#include "FeedbackCategory.h"
#include "FeedbackStatus.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

struct PaletteColors;
class QJSEngine;
class QQmlEngine;

// What the status and category badges show: the upper-cased label and the palette colour its text
// takes (the background is the same colour at 0.15).
class FeedbackBadgeStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr double backgroundOpacity = 0.15;

    static FeedbackBadgeStyle* create(QQmlEngine*, QJSEngine*);

    // Locale-free: "Pending" is PENDING under every language.
    static QString text(FeedbackStatus status);
    static QString text(FeedbackCategory category);
    static QColor color(FeedbackStatus status, const PaletteColors& colors);
    static QColor color(FeedbackCategory category, const PaletteColors& colors);

    // By raw value, in the current appearance.
    Q_INVOKABLE QString statusText(const QString& status) const;
    Q_INVOKABLE QColor statusColor(const QString& status) const;
    Q_INVOKABLE QString categoryText(const QString& category) const;
    Q_INVOKABLE QColor categoryColor(const QString& category) const;

signals:
    // The appearance changed the colours.
    void colorsChanged();

private:
    explicit FeedbackBadgeStyle(QObject* parent = nullptr);
};
