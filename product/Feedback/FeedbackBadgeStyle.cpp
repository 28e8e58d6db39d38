#include "FeedbackBadgeStyle.h"

#include "FeedbackCoding.h"
#include "Palette.h"
#include "SystemColors.h"

#include <QGuiApplication>
#include <QJSEngine>

namespace {

const PaletteColors& currentColors()
{
    return Palette::create(nullptr, nullptr)->colors();
}

} // namespace

FeedbackBadgeStyle::FeedbackBadgeStyle(QObject* parent) : QObject(parent)
{
    connect(Palette::create(nullptr, nullptr), &Palette::systemOrangeChanged, this,
            &FeedbackBadgeStyle::colorsChanged);
}

FeedbackBadgeStyle* FeedbackBadgeStyle::create(QQmlEngine*, QJSEngine*)
{
    static FeedbackBadgeStyle* const style = new FeedbackBadgeStyle(qApp);
    QJSEngine::setObjectOwnership(style, QJSEngine::CppOwnership);
    return style;
}

QString FeedbackBadgeStyle::text(FeedbackStatus status)
{
    return displayName(status).toUpper();
}

QString FeedbackBadgeStyle::text(FeedbackCategory category)
{
    return displayName(category).toUpper();
}

QColor FeedbackBadgeStyle::color(FeedbackStatus status, const PaletteColors& colors)
{
    switch (status) {
    case FeedbackStatus::pending:
        return colors.systemOrange;
    case FeedbackStatus::open:
        return colors.systemBlue;
    case FeedbackStatus::completed:
        return colors.systemGreen;
    case FeedbackStatus::rejected:
        return colors.systemRed;
    }
    return colors.systemGray;
}

QColor FeedbackBadgeStyle::color(FeedbackCategory category, const PaletteColors& colors)
{
    switch (category) {
    case FeedbackCategory::bug:
        return colors.systemOrange;
    case FeedbackCategory::feature:
        return colors.systemPurple;
    case FeedbackCategory::spam:
        return colors.systemGray;
    }
    return colors.systemGray;
}

QString FeedbackBadgeStyle::statusText(const QString& status) const
{
    const auto value = fromRaw<FeedbackStatus>(status);
    return value ? text(*value) : QString();
}

QColor FeedbackBadgeStyle::statusColor(const QString& status) const
{
    const auto value = fromRaw<FeedbackStatus>(status);
    return value ? color(*value, currentColors()) : QColor();
}

QString FeedbackBadgeStyle::categoryText(const QString& category) const
{
    const auto value = fromRaw<FeedbackCategory>(category);
    return value ? text(*value) : QString();
}

QColor FeedbackBadgeStyle::categoryColor(const QString& category) const
{
    const auto value = fromRaw<FeedbackCategory>(category);
    return value ? color(*value, currentColors()) : QColor();
}
