#include "BrowseFilters.h"

#include <algorithm>

namespace {

template <typename E>
void addPart(QStringList& parts, const QSet<E>& chosen, const QString& suffix, QString (*name)(E))
{
    if (chosen.size() == 1) {
        parts.append(name(*chosen.cbegin()));
    } else if (chosen.size() > 1) {
        parts.append(QString::number(chosen.size()) + suffix);
    }
}

} // namespace

bool BrowseFilters::hasFilter() const
{
    return !categories.isEmpty() || !resolutions.isEmpty() || !formats.isEmpty() || !colors.isEmpty() ||
           !motionLevels.isEmpty();
}

QString BrowseFilters::summary() const
{
    QStringList parts;
    addPart<VistrelCategory>(parts, categories, QStringLiteral(" Categories"), &title);
    addPart<VistrelResolution>(parts, resolutions, QStringLiteral(" Resolutions"), &toRaw);
    addPart<VistrelFormat>(parts, formats, QStringLiteral(" Formats"), &toRaw);
    addPart<FilterColor>(parts, colors, QStringLiteral(" Colors"), &displayName);
    addPart<MotionLevel>(parts, motionLevels, QStringLiteral(" Motion Levels"), &title);
    return parts.isEmpty() ? QStringLiteral("All Vistrels") : parts.join(QStringLiteral(", "));
}

QList<FilterColor> BrowseFilters::colorDots() const
{
    QList<FilterColor> dots(colors.cbegin(), colors.cend());
    std::sort(dots.begin(), dots.end(), [](FilterColor a, FilterColor b) { return toRaw(a) < toRaw(b); });
    return dots;
}
