#include "HeroCarouselModel.h"

#include <algorithm>
#include <cmath>

HeroCarouselModel::HeroCarouselModel(QObject* parent, Clock& clock) : QObject(parent), clock_(clock) {}

HeroCarouselModel::~HeroCarouselModel() = default;

void HeroCarouselModel::componentComplete()
{
    start(ids_, initialItemId_);
}

void HeroCarouselModel::start(const QVariantList& ids, const QVariant& initialItemId)
{
    if (started_) {
        return;
    }
    started_ = true;
    ids_ = ids;
    const QVariant first = ids_.isEmpty() ? QVariant() : ids_.first();
    currentId_ = indexOf(initialItemId) >= 0 ? initialItemId : first;
    settledId_ = currentId_;
    emit itemsChanged();
    emit positionChanged();
    if (earlyWidth_ > 0) {
        handleWidthChange(earlyWidth_);
    }
}

void HeroCarouselModel::setItemIds(const QVariantList& ids)
{
    if (ids == ids_) {
        return;
    }
    ids_ = ids;
    emit itemsChanged();
    emit positionChanged();
}

double HeroCarouselModel::pageWidth() const
{
    return std::max(1.0, 0.7 * width_);
}

double HeroCarouselModel::leadingPadding() const
{
    return std::max(0.0, (width_ - pageWidth()) * 0.5);
}

double HeroCarouselModel::slideDistance() const
{
    return width_ > 0 ? std::min(std::max(0.24 * width_, 180.0), 360.0) : 240.0;
}

int HeroCarouselModel::indexOf(const QVariant& id) const
{
    return id.isValid() ? int(ids_.indexOf(id)) : -1;
}

int HeroCarouselModel::currentIndex() const
{
    return std::max(0, indexOf(currentId_));
}

int HeroCarouselModel::settledIndex() const
{
    const int index = indexOf(settledId_);
    return index >= 0 ? index : currentIndex();
}

HeroSnapBehavior HeroCarouselModel::snapBehavior() const
{
    return HeroSnapBehavior{pageWidth(), ids_.size(), leadingPadding(), 1.0 / 3.0};
}

double HeroCarouselModel::restingX(double proposedX, double startX) const
{
    return snapBehavior().updateTarget(proposedX, startX);
}

double HeroCarouselModel::trackX(int index) const
{
    return leadingPadding() + index * pageWidth();
}

void HeroCarouselModel::handleWidthChange(double width)
{
    // A width measured before the carousel is complete waits for its items and initial item.
    if (!started_) {
        earlyWidth_ = width;
        return;
    }
    if (!(std::abs(width - width_) > 0.5)) {
        return;
    }
    width_ = width;
    emit geometryChanged();
    if (std::abs(scrollOffset_ - currentIndex() * progressStride) > 0.001) {
        scrollOffset_ = currentIndex() * progressStride;
        emit positionChanged();
    }
    if (currentId_.isValid()) {
        scheduleLayoutAlignment(currentId_);
    }
}

void HeroCarouselModel::scheduleLayoutAlignment(const QVariant& id)
{
    const qint64 generation = generation_ + 1;
    setGeneration(generation);
    alignment_.reset();
    alignment_ = clock_.schedule(140, this, [this, id, generation] {
        if (generation_ != generation) {
            return;
        }
        const int index = indexOf(id);
        if (index >= 0) {
            emit scrollToIndexRequested(index, false);
        }
        alignment_ = clock_.schedule(60, this, [this, generation] {
            if (generation_ == generation) {
                setGeneration(0);
                alignment_.reset();
            }
        });
    });
}

void HeroCarouselModel::setGeneration(qint64 generation)
{
    const bool wasPending = alignmentPending();
    generation_ = generation;
    if (wasPending != alignmentPending()) {
        emit alignmentPendingChanged();
    }
}

void HeroCarouselModel::handleScrollGeometryChange(double rawX, double leadingInset, double trailingInset)
{
    const HeroCarouselScrollMetrics metrics{rawX, leadingInset, trailingInset};
    if (metrics == lastMetrics_) {
        return;
    }
    lastMetrics_ = metrics;
    if (width_ <= 0 || generation_ > 0) {
        return;
    }
    const double x = rawX + leadingInset - leadingPadding();
    const int last = std::max(int(ids_.size()) - 1, 0);
    const double clamped = std::min(pageWidth() * last, std::max(x, 0.0));
    const double offset = clamped / pageWidth() * progressStride;
    const int index = std::clamp(int(std::floor(offset / progressStride + 0.5)), 0, last);
    const bool hasCandidate = index < int(ids_.size());
    const double moved = std::abs(offset - scrollOffset_);
    const bool otherItem = hasCandidate && ids_[index] != currentId_;
    if (!(otherItem || moved >= 0.25)) {
        return;
    }
    scrollOffset_ = offset;
    if (otherItem) {
        currentId_ = ids_[index];
    }
    emit positionChanged();
    notifyScrollProgress();
}

void HeroCarouselModel::notifyScrollProgress()
{
    const double last = std::max(double(ids_.size()) - 1, 0.0);
    emit scrollProgress(std::min(last, std::max(scrollOffset_ / progressStride, 0.0)));
}

void HeroCarouselModel::scrollPhaseChanged(bool idle)
{
    if (idle && currentId_.isValid()) {
        ++settleGeneration_;
        const int index = indexOf(currentId_);
        if (index >= 0 && std::abs(scrollOffset_ - index * progressStride) > 0.001) {
            scrollOffset_ = index * progressStride;
            emit positionChanged();
            notifyScrollProgress();
        }
        if (settledId_ != currentId_) {
            settledId_ = currentId_;
            emit positionChanged();
            if (indexOf(settledId_) >= 0) {
                emit currentItemChange(settledId_);
            }
        }
    }
    setScrollEngaged(!idle);
}

void HeroCarouselModel::setScrollEngaged(bool engaged)
{
    if (engaged_ != engaged) {
        engaged_ = engaged;
        emit scrollEngagementChange(engaged);
    }
}

void HeroCarouselModel::pageBy(int delta)
{
    const int count = int(ids_.size());
    if (count < 2) {
        return;
    }
    const int target = std::max(std::min(currentIndex() + delta, count - 1), 0);
    if (target != currentIndex()) {
        emit scrollToIndexRequested(target, true);
    }
}

void HeroCarouselModel::disappear()
{
    alignment_.reset();
    setGeneration(0);
    setScrollEngaged(false);
}
