#include "OnboardingIllustrationGeometry.h"

#include <algorithm>

namespace {

QVariantList stops(std::initializer_list<std::array<double, 3>> colors)
{
    QVariantList list;
    for (const auto& [red, green, blue] : colors) {
        list.append(QColor::fromRgbF(float(red), float(green), float(blue)));
    }
    return list;
}

} // namespace

double OnboardingIllustrationGeometry::iconSize(double height)
{
    return std::min(198.0, 0.86 * height);
}

double OnboardingIllustrationGeometry::glowSize(double width, double height)
{
    return std::max(0.92 * width, 2.2 * iconSize(height));
}

QVariantList OnboardingIllustrationGeometry::glowStops() const
{
    return dark_ ? stops({{0.05, 0.06, 0.10}, {0.10, 0.11, 0.18}, {0.07, 0.08, 0.13}})
                 : stops({{0.93, 0.95, 0.99}, {0.88, 0.91, 0.98}, {0.96, 0.92, 0.99}});
}

QString OnboardingIllustrationGeometry::cardTitle(int index)
{
    switch (index) {
    case 1:
        return tr("Japanese Garden");
    case 2:
        return tr("Cosmic Void");
    default:
        return tr("Moonrise");
    }
}

QVariantList OnboardingIllustrationGeometry::cardStops(int index)
{
    switch (index) {
    case 1:
        return stops({{0.08, 0.20, 0.13}, {0.44, 0.60, 0.39}, {0.82, 0.78, 0.55}});
    case 2:
        return stops({{0.03, 0.04, 0.12}, {0.20, 0.22, 0.42}, {0.91, 0.73, 0.53}});
    default:
        return stops({{0.05, 0.10, 0.17}, {0.27, 0.38, 0.58}, {0.73, 0.31, 0.25}});
    }
}

bool OnboardingIllustrationGeometry::isCardSelected(int index, int selectedCardIndex)
{
    return index == selectedCardIndex;
}
