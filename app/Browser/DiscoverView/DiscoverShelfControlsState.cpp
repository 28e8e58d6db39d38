/*
 * Decides which shelf's chevrons show under the pointer and tells listeners only when that visibly
 * changes. Shelf frames arrive in global coordinates and the pointer in host coordinates, with the
 * host's origin linking the two. Each update of a shelf, the origin or the pointer computes the
 * hovered shelf and the visible controls before and after, stores the new state, and then
 * announces a difference. Exclusion frames are a separate step: refreshExclusionFrames() derives
 * them from the visible controls and has its own signal.
 */
#include "DiscoverShelfControlsState.h"

#include "DiscoverPerfDiagnostics.h"

#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace {

// Compares position by position, which works for visible controls because visibleControls() sorts
// them.
bool approximatelyEqual(const QList<DiscoverShelfControlsSource>& left,
                        const QList<DiscoverShelfControlsSource>& right)
{
    if (left.size() != right.size()) {
        return false;
    }
    for (qsizetype index = 0; index < left.size(); ++index) {
        if (!left.at(index).isApproximatelyEqual(right.at(index))) {
            return false;
        }
    }
    return true;
}

bool approximatelyEqual(const QList<QRectF>& left, const QList<QRectF>& right)
{
    if (left.size() != right.size()) {
        return false;
    }
    for (qsizetype index = 0; index < left.size(); ++index) {
        if (!DiscoverShelfControlsSource::isApproximatelyEqual(left.at(index), right.at(index))) {
            return false;
        }
    }
    return true;
}

bool approximatelyEqual(const DiscoverShelfControlsState::Sources& left,
                        const DiscoverShelfControlsState::Sources& right)
{
    if (left.size() != right.size()) {
        return false;
    }
    // With equal sizes, finding each left key on the right proves that both hold the same keys, so
    // no reverse pass is needed.
    for (auto entry = left.begin(); entry != left.end(); ++entry) {
        const auto other = right.constFind(entry.key());
        if (other == right.constEnd() || !entry->isApproximatelyEqual(*other)) {
            return false;
        }
    }
    return true;
}

} // namespace

double DiscoverShelfControlsState::halfPointRounded(double value)
{
    // Doubles, rounds and halves: 10.3 becomes 20.6, then 21, then 10.5.
    return std::round(2 * value) / 2;
}

QList<DiscoverShelfControlsSource> DiscoverShelfControlsState::visibleControls(
    const Sources& sources, const std::optional<QString>& hoveredSectionID, const QPointF& hostGlobalOrigin)
{
    if (!hoveredSectionID) {
        return {};
    }
    QList<DiscoverShelfControlsSource> visible;
    for (const DiscoverShelfControlsSource& source : sources) {
        // A hovered shelf that can move neither way yields nothing.
        if (source.sectionID == *hoveredSectionID && source.showsAny()) {
            DiscoverShelfControlsSource moved = source;
            // Global to host coordinates: with the host at y 50, a frame at y 250 comes out at y
            // 200. The stored source keeps its global frame, as only the copy is moved.
            moved.frame.translate(-hostGlobalOrigin);
            visible.append(moved);
        }
    }
    std::sort(visible.begin(), visible.end(),
              [](const auto& left, const auto& right) { return left.sectionID < right.sectionID; });
    return visible;
}

// Picks, among the shelves under the pointer that have a chevron to show, the one whose vertical
// centre is nearest. No pointer means no hovered shelf.
std::optional<QString> DiscoverShelfControlsState::hoveredSectionID(const Sources& sources,
                                                                    const std::optional<QPointF>& pointer,
                                                                    const QPointF& hostGlobalOrigin)
{
    if (!pointer) {
        return std::nullopt;
    }
    const QPointF global = hostGlobalOrigin + *pointer;
    std::optional<QString> best;
    double bestDistance = 0;
    for (const DiscoverShelfControlsSource& source : sources) {
        // Closed on every edge, as the frame contains its edges.
        const QRectF& frame = source.frame;
        if (!source.showsAny() || global.x() < frame.left() || global.x() > frame.right() ||
            global.y() < frame.top() || global.y() > frame.bottom()) {
            continue;
        }
        // Settles overlaps and shared edges. For frames from y 0 to 100 and from 100 to 300, a
        // pointer at y 100 is 50 from the first centre and 100 from the second, so the first wins.
        const double distance = std::abs(frame.center().y() - global.y());
        if (!best || distance < bestDistance) {
            best = source.sectionID;
            bestDistance = distance;
        }
    }
    return best;
}

// Gives one 64-wide strip at each side that shows a chevron, centred vertically. Only the flags
// are read from `source`; the geometry comes from `frame`, whose coordinate system the result
// shares.
QList<QRectF> DiscoverShelfControlsState::exclusionFrames(const QRectF& frame,
                                                          const DiscoverShelfControlsSource& source)
{
    // At most 72 high and never taller than the shelf: a frame from y 0 to 200 gives a strip from
    // 64 to 136, while a height of 40 gives the full 40.
    const double height = std::min(72.0, std::max(0.0, frame.height()));
    const double top = frame.center().y() - height / 2;
    QList<QRectF> frames;
    if (source.showsLeft) {
        frames.append(QRectF(frame.left(), top, 64, height));
    }
    if (source.showsRight) {
        frames.append(QRectF(frame.right() - 64, top, 64, height));
    }
    return frames;
}

// Returns nothing when the shelf should have no controls: during an ancestor's scroll, with no way
// to move, or with an unusable frame. reportShelf() passes that on as a removal.
std::optional<DiscoverShelfControlsSource>
DiscoverShelfControlsState::frameReport(const QString& sectionID, const QRectF& frame,
                                        bool ancestorScrollIsActive, bool canNavigateLeft,
                                        bool canNavigateRight)
{
    if (ancestorScrollIsActive || (!canNavigateLeft && !canNavigateRight)) {
        return std::nullopt;
    }
    // Non-finite values would fail every later tolerance test, so the entry would look changed on
    // each report.
    if (!std::isfinite(frame.x()) || !std::isfinite(frame.y()) || !std::isfinite(frame.width()) ||
        !std::isfinite(frame.height()) || frame.width() <= 0 || frame.height() <= 0) {
        return std::nullopt;
    }
    // Rounding to half points keeps layout noise from producing new frames.
    return DiscoverShelfControlsSource{sectionID,
                                       QRectF(halfPointRounded(frame.x()), halfPointRounded(frame.y()),
                                              halfPointRounded(frame.width()),
                                              halfPointRounded(frame.height())),
                                       canNavigateLeft, canNavigateRight};
}

DiscoverShelfScrollNavigationState
DiscoverShelfControlsState::navigationState(int itemCount, double offset, double itemWidth,
                                            double itemSpacing, double visibleMaxX, double contentWidth)
{
    if (itemCount <= 0) {
        return {};
    }
    // At least 1, so that zero-sized cards do not cause a division by zero.
    const double stride = std::max(itemWidth + itemSpacing, 1.0);
    // A position that is not a number stands at the first card.
    const double steps = std::isfinite(offset) ? offset / stride : 0;
    // The inner clamp comes before the conversion to int, which is undefined for values out of
    // range; the outer one gives a valid index. With cards of 180, spacing 20 and offset 410, 410
    // / 200 is 2.05 and the index is 2.
    const int index =
        std::clamp(int(std::round(std::clamp(steps, -1.0, double(itemCount)))), 0, itemCount - 1);
    // One point of slack at both ends keeps a chevron from showing for a rounding remainder. With
    // content 2000 wide, a visible edge at 1999 counts as the end, and 1998 still allows a move
    // right.
    return {index, offset > 1, std::min(visibleMaxX, contentWidth) < contentWidth - 1};
}

void DiscoverShelfControlsState::announce(bool removal)
{
    // Set before the signal, so that a listener reading it sees the value for this change.
    removalAnimated_ = removal;
    ++changeCount_;
    emit visibleControlsChanged();
}

// Inserts or replaces a shelf's entry, or removes it when `source` is empty. Removing an unknown
// id does nothing.
void DiscoverShelfControlsState::updateSource(const QString& sectionID,
                                              const std::optional<DiscoverShelfControlsSource>& source)
{
    const QList<DiscoverShelfControlsSource> before =
        visibleControls(sources_, hoveredSectionID_, hostGlobalOrigin_);
    Sources copy = sources_;
    if (source) {
        // The held entry stays as it is on a near match, so small shifts are measured from the
        // last stored frame and add up until they count.
        if (const auto held = copy.constFind(sectionID);
            held != copy.constEnd() && held->isApproximatelyEqual(*source)) {
            return;
        }
        copy.insert(sectionID, *source);
    } else if (copy.remove(sectionID) == 0) {
        return;
    }
    // Computed from the changed copy, since a shelf that appears, moves or goes can change which
    // one lies under a resting pointer.
    const std::optional<QString> hovered = hoveredSectionID(copy, pointerLocation_, hostGlobalOrigin_);
    if (approximatelyEqual(copy, sources_) && hovered == hoveredSectionID_) {
        return;
    }
    const bool visibleChange = !approximatelyEqual(visibleControls(copy, hovered, hostGlobalOrigin_), before);
    // Stored even when nothing visible changed, so that a shelf away from the pointer has its
    // current frame once it is hovered.
    sources_ = copy;
    hoveredSectionID_ = hovered;
    if (visibleChange) {
        announce(!source);
    }
}

void DiscoverShelfControlsState::updateHostGlobalOrigin(const QPointF& origin)
{
    if (std::abs(origin.x() - hostGlobalOrigin_.x()) < 0.5 &&
        std::abs(origin.y() - hostGlobalOrigin_.y()) < 0.5) {
        return;
    }
    const QList<DiscoverShelfControlsSource> before =
        visibleControls(sources_, hoveredSectionID_, hostGlobalOrigin_);
    // The pointer is relative to the host, so moving the host moves its global position and can
    // change the hovered shelf.
    const std::optional<QString> hovered = hoveredSectionID(sources_, pointerLocation_, origin);
    // `before` used the old origin and this uses the new one, so the same shelf at a new place in
    // the host also counts as a change.
    const bool visibleChange = !approximatelyEqual(visibleControls(sources_, hovered, origin), before);
    hostGlobalOrigin_ = origin;
    hoveredSectionID_ = hovered;
    if (visibleChange) {
        announce(false);
    }
}

void DiscoverShelfControlsState::updatePointerLocation(const std::optional<QPointF>& location)
{
    if (!location && !pointerLocation_) {
        return;
    }
    // Measured from the last accepted location, so slow movement is not lost: after two steps of
    // 0.3 the distance is 0.6 and the update goes through. Entering and leaving always pass, as
    // one side is then empty.
    if (location && pointerLocation_ && std::abs(location->x() - pointerLocation_->x()) < 0.5 &&
        std::abs(location->y() - pointerLocation_->y()) < 0.5) {
        return;
    }
    const QList<DiscoverShelfControlsSource> before =
        visibleControls(sources_, hoveredSectionID_, hostGlobalOrigin_);
    const std::optional<QString> hovered = hoveredSectionID(sources_, location, hostGlobalOrigin_);
    const bool visibleChange =
        !approximatelyEqual(visibleControls(sources_, hovered, hostGlobalOrigin_), before);
    pointerLocation_ = location;
    hoveredSectionID_ = hovered;
    if (visibleChange) {
        announce(false);
    }
}

void DiscoverShelfControlsState::updateShelfControlExclusionFrames(const QList<QRectF>& frames)
{
    // Equal lists stop here, so repeated refreshes neither emit nor raise the counts.
    if (approximatelyEqual(frames, exclusionFrames_)) {
        return;
    }
    DiscoverPerfDiagnostics::shared().recordShelfControlFrameUpdate();
    ++exclusionFrameUpdateCount_;
    exclusionFrames_ = frames;
    emit exclusionFramesChanged();
}

void DiscoverShelfControlsState::reportShelf(const QString& sectionID, const QRectF& globalFrame,
                                             bool ancestorScrollIsActive, bool canNavigateLeft,
                                             bool canNavigateRight)
{
    updateSource(sectionID, frameReport(sectionID, globalFrame, ancestorScrollIsActive, canNavigateLeft,
                                        canNavigateRight));
}

void DiscoverShelfControlsState::removeShelf(const QString& sectionID)
{
    updateSource(sectionID, std::nullopt);
}

void DiscoverShelfControlsState::updateHostOrigin(double x, double y)
{
    // Rounded like the shelf frames, so that both sides of the subtraction lie on the same
    // half-point grid.
    updateHostGlobalOrigin(QPointF(halfPointRounded(x), halfPointRounded(y)));
}

void DiscoverShelfControlsState::pointerMoved(const QVariant& location)
{
    // An invalid or null value means that the pointer has left, which clears the hovered shelf.
    updatePointerLocation(location.isValid() && !location.isNull()
                              ? std::optional<QPointF>(location.toPointF())
                              : std::nullopt);
}

// Not part of announce(), so the caller has to run it after a change for the strips to follow the
// chevrons. The frames are in host coordinates, as visibleControls() returns them.
void DiscoverShelfControlsState::refreshExclusionFrames()
{
    QList<QRectF> frames;
    for (const DiscoverShelfControlsSource& source :
         visibleControls(sources_, hoveredSectionID_, hostGlobalOrigin_)) {
        frames.append(exclusionFrames(source.frame, source));
    }
    updateShelfControlExclusionFrames(frames);
}

void DiscoverShelfControlsState::clearExclusionFrames()
{
    updateShelfControlExclusionFrames({});
}

// The same result under string keys; readers look the values up by these names, so a renamed key
// has to change there too.
QVariantMap DiscoverShelfControlsState::navigationStateMap(int itemCount, double offset, double itemWidth,
                                                           double itemSpacing, double visibleMaxX,
                                                           double contentWidth)
{
    const DiscoverShelfScrollNavigationState state =
        navigationState(itemCount, offset, itemWidth, itemSpacing, visibleMaxX, contentWidth);
    return {{QStringLiteral("visibleIndex"), state.visibleIndex},
            {QStringLiteral("canNavigateLeft"), state.canNavigateLeft},
            {QStringLiteral("canNavigateRight"), state.canNavigateRight}};
}

// Computed from the current state on each call. The x and y values are relative to the host, not
// global.
QVariantList DiscoverShelfControlsState::visibleControlList() const
{
    QVariantList list;
    for (const DiscoverShelfControlsSource& source :
         visibleControls(sources_, hoveredSectionID_, hostGlobalOrigin_)) {
        list.append(QVariantMap{{QStringLiteral("sectionID"), source.sectionID},
                                {QStringLiteral("x"), source.frame.x()},
                                {QStringLiteral("y"), source.frame.y()},
                                {QStringLiteral("width"), source.frame.width()},
                                {QStringLiteral("height"), source.frame.height()},
                                {QStringLiteral("showsLeft"), source.showsLeft},
                                {QStringLiteral("showsRight"), source.showsRight}});
    }
    return list;
}
