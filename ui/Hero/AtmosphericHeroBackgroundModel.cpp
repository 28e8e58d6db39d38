/*
 * Derives what the hero background draws from the pager position, the scroll offset and the sizes,
 * recomputing results on each read apart from one shared ramp table. The fractional page splits
 * into an index and a crossfade. The scroll offset moves a fade line, around which the three fades
 * are laid and converted to unit height; shownRows() then joins them into one range of rows.
 */
#include "AtmosphericHeroBackgroundModel.h"

#include "GradientInterpolation.h"
#include "ViewNumbers.h"

#include <algorithm>
#include <cmath>

namespace {

double clamped(double value)
{
    return std::clamp(ViewNumbers::finiteOrZero(value), 0.0, 1.0);
}

} // namespace

AtmosphericHeroBackgroundModel::AtmosphericHeroBackgroundModel(QObject* parent) : QObject(parent) {}

int AtmosphericHeroBackgroundModel::lowerIndex() const
{
    if (itemCount_ <= 0) {
        return -1;
    }
    // Three items at page 1.25 give index 1; page 5 is held at 2. crossfadeProgress() clamps the
    // same way, so index and fraction belong together.
    const double page = std::clamp(ViewNumbers::finiteOrZero(fractionalPage_), 0.0, double(itemCount_ - 1));
    return int(std::floor(page));
}

double AtmosphericHeroBackgroundModel::crossfadeProgress() const
{
    if (itemCount_ <= 0) {
        return 0;
    }
    const double page = std::clamp(ViewNumbers::finiteOrZero(fractionalPage_), 0.0, double(itemCount_ - 1));
    return page - std::floor(page);
}

int AtmosphericHeroBackgroundModel::upperIndex() const
{
    const int lower = lowerIndex();
    return lower >= 0 && lower + 1 < itemCount_ && crossfadeProgress() > 0.001 ? lower + 1 : -1;
}

double AtmosphericHeroBackgroundModel::lowerOpacity() const
{
    // Both opacities add up to the configured one: progress 0.25 at 0.46 gives 0.345 here and
    // 0.115 above.
    return (1 - crossfadeProgress()) * configuration_.atmosphericImageOpacity;
}

double AtmosphericHeroBackgroundModel::upperOpacity() const
{
    return crossfadeProgress() * configuration_.atmosphericImageOpacity;
}

double AtmosphericHeroBackgroundModel::scrollProgress() const
{
    const double distance = heroHeight_ + configuration_.scrollFadeExtension;
    // With hero height 470 and extension 220, an offset of 345 is half way.
    return distance > 0 ? clamped(scrollOffset_ / distance) : 0;
}

double AtmosphericHeroBackgroundModel::tintOpacity() const
{
    return clamped(configuration_.transitionMaterialTintOpacity +
                   configuration_.transitionMaterialScrollTintBoost * scrollProgress());
}

double AtmosphericHeroBackgroundModel::fadeLine() const
{
    // The line starts at the hero's bottom edge, rises one for one with scrolling and stops at the
    // top inset. Hero 470, offset 100 and inset 50 give 420; a negative offset counts as 0.
    return heroHeight_ - std::min(heroHeight_, std::max(scrollOffset_, 0.0)) + std::max(topInset_, 0.0);
}

AtmosphericHeroBackgroundModel::Fade AtmosphericHeroBackgroundModel::transitionFade(double maskOffset) const
{
    const double height = containerHeight();
    const double line = fadeLine() + maskOffset;
    const double end = line + configuration_.transitionMaterialContinuationHeight;
    const double start = line - configuration_.transitionMaterialFadeHeight;
    // The ramp has left through the top, so all rows lie past its end.
    if (end <= 0) {
        return {FadeKind::shown};
    }
    if (start >= height) {
        return {FadeKind::hidden};
    }
    const double unit = std::max(height, 1.0);
    const double s = clamped(start / unit);
    const double e = clamped(end / unit);
    // In a container of 1000, a line at 400 with fade height 149 and continuation 90 gives 0.251
    // to 0.49.
    return {FadeKind::ramp, s, s + std::max(e - s, 0.0), 0};
}

AtmosphericHeroBackgroundModel::Fade AtmosphericHeroBackgroundModel::bandFade() const
{
    const double above = std::max(configuration_.boundaryMaterialFadeAboveHeight, 0.0);
    const double below = std::max(configuration_.boundaryMaterialFadeBelowHeight, 0.0);
    if (above + below <= 0) {
        return {FadeKind::hidden};
    }
    const double height = containerHeight();
    const double line = fadeLine();
    const double top = line - above;
    const double bottom = line + below;
    if (bottom <= 0 || top >= height) {
        return {FadeKind::hidden};
    }
    const double unit = std::max(height, 1.0);
    return {FadeKind::band, clamped(top / unit), clamped(bottom / unit), clamped(line / unit)};
}

std::pair<double, double> AtmosphericHeroBackgroundModel::shownRows() const
{
    // Starts as an inverted range, so the first visible fade replaces both ends; if none does, the
    // final test yields the empty range.
    double top = 1;
    double bottom = 0;
    for (const Fade& fade : {artworkFade(), materialFade(), bandFade()}) {
        switch (fade.kind) {
        case FadeKind::hidden:
            continue;
        case FadeKind::shown:
            return {0, 1};
        case FadeKind::ramp:
            top = std::min(top, fade.start);
            // A ramp stays fully shown below its end, so the range reaches the last row.
            bottom = 1;
            break;
        case FadeKind::band:
            top = std::min(top, fade.start);
            bottom = std::max(bottom, fade.end);
            break;
        }
    }
    return top < bottom ? std::pair{top, bottom} : std::pair{0.0, 0.0};
}

const std::array<double, 48>& AtmosphericHeroBackgroundModel::rampSamples()
{
    // Built once, on the first call, and kept for the program's life, so the returned reference
    // stays valid.
    static const std::array<double, 48> samples = [] {
        std::array<double, 48> values{};
        const auto curve = CubicBezierCurve::easeInOut();
        for (std::size_t k = 0; k < values.size(); ++k) {
            values[k] = curve->value(double(k) / 47.0);
        }
        return values;
    }();
    return samples;
}
