#include "GalleryOptions.h"

#include <algorithm>
#include <cmath>

namespace {

std::optional<int> count(const QString& text)
{
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    return isNumber && value >= 0 ? std::optional<int>(value) : std::nullopt;
}

std::optional<double> finiteNumber(const QString& text)
{
    bool isNumber = false;
    const double value = text.toDouble(&isNumber);
    return isNumber && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// "W" "x" "H" with positive whole numbers.
std::optional<QSize> sizeFrom(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2) {
        return std::nullopt;
    }
    bool wide = false;
    bool high = false;
    const QSize size(parts[0].toInt(&wide), parts[1].toInt(&high));
    return wide && high && size.width() > 0 && size.height() > 0 ? std::optional(size) : std::nullopt;
}

std::optional<QPointF> pointFrom(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2) {
        return std::nullopt;
    }
    const auto x = finiteNumber(parts[0]);
    const auto y = finiteNumber(parts[1]);
    return x && y ? std::optional(QPointF(*x, *y)) : std::nullopt;
}

} // namespace

std::optional<GalleryOptions> GalleryOptions::parse(const QStringList& arguments, const QStringList& pages)
{
    GalleryOptions options;
    bool light = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        const auto countArgument = [&](std::optional<int>& target) {
            target = hasValue ? count(arguments[++i]) : std::nullopt;
            return target.has_value();
        };
        std::optional<int> number;
        if (argument == QStringLiteral("--layout") && hasValue) {
            options.layout = arguments[++i];
            if (options.layout != QStringLiteral("masonry") && options.layout != QStringLiteral("grid")) {
                return std::nullopt;
            }
        } else if (argument == QStringLiteral("--items")) {
            if (!countArgument(options.items)) {
                return std::nullopt;
            }
        } else if (argument == QStringLiteral("--page-size")) {
            if (!countArgument(options.pageSize) || *options.pageSize == 0) {
                return std::nullopt;
            }
        } else if (argument == QStringLiteral("--fail-after")) {
            if (!countArgument(options.failAfter)) {
                return std::nullopt;
            }
        } else if (argument == QStringLiteral("--delay")) {
            if (!countArgument(number)) {
                return std::nullopt;
            }
            options.delay = *number;
        } else if (argument == QStringLiteral("--bench")) {
            if (!countArgument(number) || *number == 0) {
                return std::nullopt;
            }
            options.bench = *number;
        } else if (argument == QStringLiteral("--thumbnails") && hasValue) {
            options.thumbnails = arguments[++i];
        } else if (argument == QStringLiteral("--solid-tiles")) {
            options.solidTiles = true;
        } else if (argument == QStringLiteral("--exhausted")) {
            options.exhausted = true;
        } else if (argument == QStringLiteral("--dark")) {
            options.dark = true;
        } else if (argument == QStringLiteral("--light")) {
            light = true;
        } else if (argument == QStringLiteral("--list")) {
            options.list = true;
        } else if (argument == QStringLiteral("--events")) {
            options.events = true;
        } else if (argument == QStringLiteral("--screenshot") && hasValue) {
            (options.screenshot.isEmpty() ? options.screenshot : options.laterScreenshots.emplace_back()) =
                arguments[++i];
        } else if (argument == QStringLiteral("--variant") && hasValue) {
            options.variant = arguments[++i];
        } else if (argument == QStringLiteral("--push") && hasValue) {
            options.pushes.append(arguments[++i]);
        } else if (argument == QStringLiteral("--sheet") && hasValue) {
            options.sheets.append(arguments[++i]);
        } else if (argument == QStringLiteral("--at") && hasValue) {
            const auto fraction = finiteNumber(arguments[++i]);
            if (!fraction || *fraction < 0 || *fraction > 1) {
                return std::nullopt;
            }
            options.at = fraction;
        } else if (argument == QStringLiteral("--size") && hasValue) {
            if (!(options.size = sizeFrom(arguments[++i]))) {
                return std::nullopt;
            }
        } else if (argument == QStringLiteral("--hover") && hasValue) {
            if (!(options.hover = pointFrom(arguments[++i]))) {
                return std::nullopt;
            }
        } else if (argument == QStringLiteral("--scroll") && hasValue) {
            if (!(options.scroll = finiteNumber(arguments[++i]))) {
                return std::nullopt;
            }
        } else if (argument == QStringLiteral("--bench") && hasValue) {
            options.bench = finiteNumber(arguments[++i]);
            if (!options.bench || *options.bench <= 0) {
                return std::nullopt;
            }
        } else if (argument == QStringLiteral("--page") && hasValue) {
            if (!(options.heroPage = finiteNumber(arguments[++i]))) {
                return std::nullopt;
            }
        } else if (!argument.startsWith(QLatin1Char('-')) && options.page.isEmpty()) {
            options.page = argument;
        } else {
            return std::nullopt;
        }
    }
    // Page names are matched without regard to case ("CardPromotion" is "cardPromotion").
    const auto named = std::find_if(pages.cbegin(), pages.cend(), [&](const QString& page) {
        return page.compare(options.page, Qt::CaseInsensitive) == 0;
    });
    if ((light && options.dark) || (!options.list && named == pages.cend())) {
        return std::nullopt;
    }
    if (named != pages.cend()) {
        options.page = *named;
    }
    return options;
}

QString GalleryOptions::componentName(const QString& page)
{
    // "feedback-item-rows" is FeedbackItemRowsPage.
    QString name;
    for (const QString& part : page.split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
        name += part.left(1).toUpper() + part.mid(1);
    }
    return name + QStringLiteral("Page");
}
