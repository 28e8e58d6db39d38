/*
 * Turns the raw geometry, scroll offsets and page progress reported by a view into state that
 * changes only in noticeable steps. The hero height, computed from the configuration and the
 * geometry, bounds both the stored scroll offset and the engagement. Item ids set the range of
 * pages; until appear() is called they are only stored, afterwards each change realigns the page
 * and reports the visible items anew.
 */
#include "AtmosphericHeroScrollModel.h"

#include "ViewNumbers.h"
#include "VistrelPerformanceIsolation.h"

#include <algorithm>
#include <cmath>

AtmosphericHeroScrollModel::AtmosphericHeroScrollModel(QObject* parent)
    : QObject(parent),
      noAtmosphere_(VistrelPerformanceIsolation::isModeEnabled(QStringLiteral("noAtmosphere"))),
      freezeAtmosphere_(VistrelPerformanceIsolation::isModeEnabled(QStringLiteral("freezeAtmosphere")))
{
}

void AtmosphericHeroScrollModel::setConfiguration(const AtmosphericHeroScrollConfiguration& configuration)
{
    configuration_ = configuration;
    // The first configuration sets where the hero height starts.
    if (!heroHeightSet_) {
        // Repeats for each configuration until updateGeometry() has stored a height of its own.
        heroHeight_ = configuration.minimumHeroHeight;
        emit heroHeightChanged();
    }
    emit configurationChanged();
}

void AtmosphericHeroScrollModel::setItemIds(const QVariantList& ids)
{
    if (itemIds_ == ids) {
        return;
    }
    itemIds_ = ids;
    emit itemIdsChanged();
    if (appeared_) {
        pageSync();
        // Forced, because the same indices may now stand for other items.
        notify(true);
    }
}

void AtmosphericHeroScrollModel::setInitialItemId(const QVariant& id)
{
    if (initialItemId_ == id) {
        return;
    }
    initialItemId_ = id;
    emit initialItemIdChanged();
    if (appeared_) {
        pageSync();
        notify(true);
    }
}

void AtmosphericHeroScrollModel::setNoAtmosphere(bool on)
{
    if (noAtmosphere_ != on) {
        noAtmosphere_ = on;
        emit modesChanged();
    }
}

void AtmosphericHeroScrollModel::setFreezeAtmosphere(bool on)
{
    if (freezeAtmosphere_ != on) {
        freezeAtmosphere_ = on;
        emit modesChanged();
    }
}

double AtmosphericHeroScrollModel::heroHeightFor(const AtmosphericHeroScrollConfiguration& configuration,
                                                 double width, double height, const QMarginsF& insets)
{
    const double full = width + std::max(insets.left(), 0.0) + std::max(insets.right(), 0.0);
    // Also true for NaN; a view not yet laid out gets the minimum height.
    if (!(full > 0)) {
        return configuration.minimumHeroHeight;
    }
    double h = full / configuration.heroAspectRatio;
    h = std::max(h, configuration.minimumHeroHeight);
    h = std::min(h, configuration.maximumHeroHeight);
    if (configuration.fillsViewportHeight) {
        // Runs last so that it can exceed the maximum: width 2350 at ratio 2.35 gives 1000, cut to
        // 700, then raised to 950 by a height of 900 and a top inset of 50.
        h = std::max(h, height + std::max(insets.top(), 0.0));
    }
    return h;
}

void AtmosphericHeroScrollModel::updateGeometry(double width, double height, double topInset,
                                                double leadingInset, double trailingInset)
{
    using ViewNumbers::finiteOrZero;
    const double h = heroHeightFor(
        configuration_, finiteOrZero(width), finiteOrZero(height),
        QMarginsF(finiteOrZero(leadingInset), finiteOrZero(topInset), finiteOrZero(trailingInset), 0));
    // Differences of up to 0.5 are ignored, so tiny layout shifts do not cause another round of
    // height changes.
    if (std::abs(heroHeight_ - h) > 0.5) {
        heroHeight_ = h;
        heroHeightSet_ = true;
        emit heroHeightChanged();
    }
}

void AtmosphericHeroScrollModel::handleScrollOffsetChange(double reported)
{
    const double offset = ViewNumbers::finiteOrZero(reported);
    // While frozen, the stored offset and the engagement both stay as they are.
    if (freezeAtmosphere_) {
        return;
    }
    // Tests the reported offset, before clamping and threshold, so engagement ends even if the
    // stored offset is not updated.
    if (isHeroScrollEngaged_ && offset >= heroHeight_) {
        updateHeroScrollEngagement(false);
    }
    const double end = heroHeight_ + configuration_.scrollFadeExtension;
    const double clamped = std::min(offset > 0 ? offset : 0.0, end);
    const double current = scrollOffset_;
    // At threshold 0.75 a step from 100 to 100.5 is dropped. The two extra cases let the ends be
    // reached exactly; without them a return from 0.5 to 0 would leave 0.5 stored.
    if (std::abs(current - clamped) >= configuration_.scrollOffsetUpdateThreshold ||
        (clamped == 0 && current != 0) || (clamped == end && current != clamped)) {
        scrollOffset_ = clamped;
        emit scrollOffsetChanged();
    }
}

void AtmosphericHeroScrollModel::updateHeroPageProgress(double reported)
{
    const double page = ViewNumbers::finiteOrZero(reported);
    // Measured against the stored page, so slow movement adds up until it passes the threshold
    // instead of being lost.
    if (std::abs(fractionalPage_ - page) >= configuration_.pageProgressUpdateThreshold) {
        setFractionalPage(page);
        // Not forced: going from 1.2 to 1.6 keeps the same two indices and reports no items.
        notify();
    }
}

void AtmosphericHeroScrollModel::updateHeroScrollEngagement(bool engaged)
{
    // Engaging is refused once the stored offset has reached the hero height; disengaging always
    // works.
    const bool value = engaged && heroHeight_ > scrollOffset_;
    if (value != isHeroScrollEngaged_) {
        isHeroScrollEngaged_ = value;
        emit isHeroScrollEngagedChanged();
    }
}

void AtmosphericHeroScrollModel::appear()
{
    appeared_ = true;
    pageSync();
    notify(true);
}

void AtmosphericHeroScrollModel::pageSync()
{
    // A valid initial item found in the list takes precedence over the current page on every sync,
    // not just the first.
    if (initialItemId_.isValid()) {
        const qsizetype index = itemIds_.indexOf(initialItemId_);
        if (index >= 0) {
            setFractionalPage(double(index));
            return;
        }
    }
    const double count = double(itemIds_.size());
    // Keeps the page within the list: page 5 of three items becomes 2, and an empty list gives 0.
    setFractionalPage(std::min(std::max(count - 1, 0.0), std::max(fractionalPage_, 0.0)));
}

void AtmosphericHeroScrollModel::setFractionalPage(double page)
{
    fractionalPage_ = page;
    emit fractionalPageChanged();
}

QVariantList AtmosphericHeroScrollModel::visibleAtmosphericIndices() const
{
    const qsizetype count = itemIds_.size();
    if (count == 0) {
        return {};
    }
    const auto lower = qsizetype(std::floor(std::min(double(count - 1), std::max(fractionalPage_, 0.0))));
    QVariantList indices{lower};
    // The next item is listed even on a whole page: page 1 of four gives 1 and 2, the last page
    // only itself.
    if (lower + 1 < count) {
        indices.append(lower + 1);
    }
    return indices;
}

void AtmosphericHeroScrollModel::notify(bool always)
{
    const QVariantList visible = visibleAtmosphericIndices();
    const bool changed = visible != lastVisible_;
    // Stored before the signals go out, so a slot that leads back here compares with the new list.
    lastVisible_ = visible;
    if (changed) {
        emit visibleAtmosphericIndicesChanged();
    }
    // Without the atmosphere the item report is held back, while the index property above still
    // announces its changes.
    if (!noAtmosphere_ && (changed || always)) {
        emit visibleAtmosphericItemsChange(visible);
    }
}
