#include "DiscoverShelfState.h"

#include "DiscoverPerfDiagnostics.h"
#include "DiscoverShelfControlsState.h"
#include "VistrelPerformanceIsolation.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

DiscoverShelfState::DiscoverShelfState(QObject* parent)
    : QObject(parent), scrollPositionDisabled_(VistrelPerformanceIsolation::isModeEnabled(
                           QStringLiteral("noDiscoverShelfScrollPosition"))),
      scrollPositionWritesDisabled_(
          VistrelPerformanceIsolation::isModeEnabled(QStringLiteral("noDiscoverShelfScrollPositionWrites")))
{
}

int DiscoverShelfState::visibleItemCount() const
{
    if (containerWidth_ <= 0) {
        return 1;
    }
    const double count =
        std::floor((containerWidth_ - 2 * horizontalContentPadding_ + spacing_) / (cardWidth() + spacing_));
    return std::max(1, int(count));
}

bool DiscoverShelfState::canNavigateLeft() const
{
    return scrollNavigationState_ ? scrollNavigationState_->canNavigateLeft : targetIndex_ > 0;
}

bool DiscoverShelfState::canNavigateRight() const
{
    return scrollNavigationState_ ? scrollNavigationState_->canNavigateRight
                                  : targetIndex_ + visibleItemCount() < itemIDs_.size();
}

void DiscoverShelfState::setInitialScrollID(const QString& vistrelId)
{
    const qsizetype index = vistrelId.isEmpty() ? -1 : itemIDs_.indexOf(vistrelId);
    if (index < 0) {
        targetIndex_ = 0;
        initialScrollID_.reset();
        isRestoringInitialScroll_ = false;
    } else {
        targetIndex_ = int(index);
        initialScrollID_ = vistrelId;
        isRestoringInitialScroll_ = true;
    }
    emit stateChanged();
}

void DiscoverShelfState::updateContainerWidth(double width)
{
    const double measured = std::round(2 * width) / 2;
    if (std::abs(measured - containerWidth_) < 0.5) {
        return;
    }
    DiscoverPerfDiagnostics::shared().recordShelfGeometryChange();
    containerWidth_ = measured;
    emit stateChanged();
}

void DiscoverShelfState::updateNavigationState(int visibleIndex, bool canNavigateLeft, bool canNavigateRight)
{
    updateNavigationState(
        DiscoverShelfScrollNavigationState{visibleIndex, canNavigateLeft, canNavigateRight});
}

void DiscoverShelfState::updateNavigationState(const DiscoverShelfScrollNavigationState& state)
{
    if (scrollNavigationState_ == state) {
        return;
    }
    scrollNavigationState_ = state;
    emit stateChanged();
}

void DiscoverShelfState::updateVisibleItem(int index, const QString& itemID)
{
    if (isRestoringInitialScroll_ || index == targetIndex_) {
        return;
    }
    targetIndex_ = index;
    emit stateChanged();
    emit scrolledItemChange(itemID);
}

void DiscoverShelfState::reportScrollGeometry(double offset, double visibleMaxX, double contentWidth)
{
    if (scrollPositionDisabled_) {
        return;
    }
    const DiscoverShelfScrollNavigationState state = DiscoverShelfControlsState::navigationState(
        int(itemIDs_.size()), offset, cardWidth(), spacing_, visibleMaxX, contentWidth);
    const DiscoverShelfScrollNavigationState old = std::exchange(lastReportedState_, state);
    if (old == state) {
        return;
    }
    updateNavigationState(state);
    if (old.visibleIndex == state.visibleIndex || state.visibleIndex < 0 ||
        state.visibleIndex >= itemIDs_.size()) {
        return;
    }
    DiscoverPerfDiagnostics& diagnostics = DiscoverPerfDiagnostics::shared();
    diagnostics.recordShelfScrollPositionChange();
    if (scrollPositionWritesDisabled_) {
        diagnostics.recordShelfScrollPositionWriteSuppressed();
        return;
    }
    updateVisibleItem(state.visibleIndex, itemIDs_.at(state.visibleIndex));
}

void DiscoverShelfState::restoreInitialScroll()
{
    if (scrollPositionDisabled_) {
        isRestoringInitialScroll_ = false;
        return;
    }
    if (!initialScrollID_) {
        return;
    }
    const QString id = *std::exchange(initialScrollID_, std::nullopt);
    // After the other work of this turn, when the row has laid out its cards.
    QTimer::singleShot(0, this, [this, id] {
        const qsizetype index = itemIDs_.indexOf(id);
        if (!scrollPositionDisabled_ && index >= 0) {
            emit scrollRequested(int(index), false);
        }
        finishRestoration();
    });
}

void DiscoverShelfState::finishRestoration()
{
    isRestoringInitialScroll_ = false;
}

void DiscoverShelfState::handleNavigationCommand(const DiscoverShelfNavigationCommand& command)
{
    if (command.sectionID.isEmpty() || command.sectionID != sectionID_) {
        return;
    }
    const bool moved = applyNavigation(command.delta);
    DiscoverPerfDiagnostics::shared().recordShelfNavigationCommand(moved);
}

bool DiscoverShelfState::applyNavigation(int delta)
{
    if (itemIDs_.isEmpty()) {
        return false;
    }
    const int target = std::clamp(targetIndex_ + delta, 0, int(itemIDs_.size()) - 1);
    if (target == targetIndex_) {
        return false;
    }
    targetIndex_ = target;
    emit stateChanged();
    emit scrolledItemChange(itemIDs_.at(target));
    pendingScrollID_ = itemIDs_.at(target);
    scrollToPendingItem();
    return true;
}

void DiscoverShelfState::scrollToPendingItem()
{
    if (!pendingScrollID_) {
        return;
    }
    const QString id = *std::exchange(pendingScrollID_, std::nullopt);
    if (!scrollPositionDisabled_) {
        emit scrollRequested(int(itemIDs_.indexOf(id)), true);
    }
}
