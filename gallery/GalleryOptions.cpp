#include "GalleryOptions.h"

namespace {

std::optional<int> count(const QString& text)
{
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    return isNumber && value >= 0 ? std::optional<int>(value) : std::nullopt;
}

} // namespace

std::optional<GalleryOptions> GalleryOptions::parse(const QStringList& arguments, const QStringList& pages)
{
    GalleryOptions options;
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
        } else if (argument == QStringLiteral("--events")) {
            options.events = true;
        } else if (argument == QStringLiteral("--dark")) {
            options.dark = true;
        } else if (argument == QStringLiteral("--screenshot") && i + 1 < arguments.size()) {
            options.screenshot = arguments[++i];
        } else if (argument == QStringLiteral("--push") && i + 1 < arguments.size()) {
            options.pushes.append(arguments[++i]);
        } else if (argument == QStringLiteral("--sheet") && i + 1 < arguments.size()) {
            options.sheets.append(arguments[++i]);
        } else if (argument == QStringLiteral("--at") && i + 1 < arguments.size()) {
            bool isNumber = false;
            const double fraction = arguments[++i].toDouble(&isNumber);
            if (!isNumber || fraction < 0 || fraction > 1) {
                return std::nullopt;
            }
            options.at = fraction;
        } else if (!argument.startsWith(QLatin1Char('-')) && options.page.isEmpty()) {
            options.page = argument;
        } else {
            return std::nullopt;
        }
    }
    if (!pages.contains(options.page)) {
        return std::nullopt;
    }
    return options;
}

QString GalleryOptions::componentName(const QString& page)
{
    return page.left(1).toUpper() + page.mid(1) + QStringLiteral("Page");
}
