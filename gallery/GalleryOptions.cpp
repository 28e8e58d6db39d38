#include "GalleryOptions.h"

std::optional<GalleryOptions> GalleryOptions::parse(const QStringList& arguments, const QStringList& pages)
{
    GalleryOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--dark")) {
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
