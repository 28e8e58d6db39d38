/*
 * Moves and draws the colour bands from two separate drivers. A self-renewing scheduled step gives
 * each band a new spring, while a looping animation merely asks for redraws until the bands have
 * settled. Positions are never stored per frame: positionOf computes them from the clock whenever
 * they are needed, for painting, for freezing and for starting the next spring. syncRunning ties
 * the steps to visibility and speed, and updatePaintNode turns the bands into one scene graph
 * child each.
 */
#include "NSAuroraView.h"

#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSGGeometryNode>
#include <QSGTransformNode>
#include <QSGVertexColorMaterial>
#include <cmath>

namespace {

constexpr int minimumStepMilliseconds = 16;
constexpr double settledPixels = 0.5;

// The three stops along the band's axis, at `position` − ½, `position` and `position` + ½, cut to the band's
// own 0 ... 1 and drawn as a strip of two quads across its width, in premultiplied colour.
void fillBand(QSGGeometry& geometry, const QColor& color, double position, float width, float height)
{
    // Opacity falls linearly from 1 at `position` to 0 half a band away, so a stop cut at the edge
    // gets the value the full gradient has there. With position 0.25 the rows are 0, 0.25 and
    // 0.75, and their alphas 0.5, 1 and 0.
    const auto alphaAt = [&](double along) { return std::clamp(1.0 - std::abs(along - position) / 0.5, 0.0, 1.0); };
    const double rows[3] = {std::clamp(position - 0.5, 0.0, 1.0), std::clamp(position, 0.0, 1.0),
                            std::clamp(position + 0.5, 0.0, 1.0)};
    auto* vertices = geometry.vertexDataAsColoredPoint2D();
    for (int row = 0; row < 3; ++row) {
        const double alpha = alphaAt(rows[row]) * color.alphaF();
        const auto channel = [&](double value) { return uchar(std::lround(value * alpha * 255.0)); };
        // The band's axis runs upwards, as the layer's it stands for.
        const float y = float((1.0 - rows[row]) * height);
        const uchar r = channel(color.redF());
        const uchar g = channel(color.greenF());
        const uchar b = channel(color.blueF());
        const uchar a = uchar(std::lround(alpha * 255.0));
        vertices[row * 2].set(0, y, r, g, b, a);
        vertices[row * 2 + 1].set(width, y, r, g, b, a);
    }
    geometry.markVertexDataDirty();
}

// The geometry node owns its geometry and material, and the transform owns the geometry node, so
// deleting the returned node frees the whole band.
QSGTransformNode* makeBandNode()
{
    auto* geometryNode = new QSGGeometryNode;
    auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 6);
    geometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
    geometryNode->setGeometry(geometry);
    geometryNode->setFlag(QSGNode::OwnsGeometry);
    geometryNode->setMaterial(new QSGVertexColorMaterial);
    geometryNode->setFlag(QSGNode::OwnsMaterial);
    auto* transform = new QSGTransformNode;
    transform->appendChildNode(geometryNode);
    return transform;
}

} // namespace

NSAuroraView::NSAuroraView(QQuickItem* parent) : QQuickItem(parent)
{
    // Without this flag the scene graph does not call updatePaintNode.
    setFlag(ItemHasContents);
    // Frames only ask for a redraw; where the bands are comes from the clock.
    frames_.setStartValue(0.0);
    frames_.setEndValue(1.0);
    frames_.setDuration(1000);
    frames_.setLoopCount(-1);
    connect(&frames_, &QVariantAnimation::valueChanged, this, [this] {
        // The update below still follows a stop, so the settled position gets drawn once.
        if (!needsFrames(clock_->monotonicMilliseconds())) {
            frames_.stop();
        }
        update();
    });
}

NSAuroraView::~NSAuroraView() = default;

// Only the address is kept, so the clock must outlive its use here. Set it before initialise: a
// pending step and the bands' start times belong to the clock they were taken from.
void NSAuroraView::setClock(Clock& clock)
{
    clock_ = &clock;
}

void NSAuroraView::setRandomSource(RandomSource source)
{
    random_ = std::move(source);
}

double NSAuroraView::systemRandom()
{
    constexpr quint64 steps = quint64(1) << 53;
    // The bound is exclusive, so the + 1 lets 1.0 itself be drawn. Integers up to 2^53 fit a
    // double exactly.
    return double(QRandomGenerator::system()->bounded(steps + 1)) / double(steps);
}

int NSAuroraView::stepInterval(double speed)
{
    // Speed 2 gives 500 ms; speed 100 would give 10 ms and is raised to 16.
    return std::max(minimumStepMilliseconds, int(std::lround(1000.0 / speed)));
}

void NSAuroraView::initialise(const QList<QColor>& spots, double speed)
{
    updateSpots(spots, true);
    updateSpeed(speed);
    updateContentsScale();
}

NSAuroraView::Band NSAuroraView::newBand(const QColor& color)
{
    // One draw serves as both start and target, so a new band rests until the next step.
    const double place = random_();
    return Band{color, place, place, -1, {}};
}

void NSAuroraView::updateSpots(const QList<QColor>& spots, bool replaceBands)
{
    if (replaceBands) {
        bands_.clear();
    }
    const qsizetype surplus = bands_.size() - spots.size();
    if (surplus > 0) {
        // With five bands and three spots this removes two bands from index 3 on.
        bands_.remove(spots.size(), surplus);
    }
    for (qsizetype i = 0; i < spots.size(); ++i) {
        if (i < bands_.size()) {
            bands_[i].color = spots[i];
        } else {
            bands_.append(newBand(spots[i]));
        }
    }
    bandsChanged_ = true;
    update();
}

void NSAuroraView::updateSpeed(double speed)
{
    // The negated comparison also rejects NaN.
    if (!(speed > 0) || !std::isfinite(speed)) {
        return;
    }
    speed_ = speed;
    // With the old step still held, syncRunning would leave it alone and the new interval would
    // start only after it.
    step_.reset();
    syncRunning();
}

bool NSAuroraView::isShown() const
{
    return window() && isVisible();
}

void NSAuroraView::scheduleStep()
{
    // Each call books its successor, reading speed_ afresh. The first movement comes one interval
    // after the start, not at once.
    step_ = clock_->schedule(stepInterval(speed_), this, [this] {
        animate();
        scheduleStep();
    });
}

void NSAuroraView::syncRunning()
{
    // step_ doubles as the record of whether the view is running, so repeated calls without a
    // change do nothing.
    const bool running = isShown() && speed_ > 0;
    if (running && !step_) {
        scheduleStep();
    } else if (!running && step_) {
        step_.reset();
        freeze();
    }
}

void NSAuroraView::freeze()
{
    // Hidden, the bands stay where they were seen and move on from there at the next step.
    const qint64 now = clock_->monotonicMilliseconds();
    for (Band& band : bands_) {
        // The position must be read before startedAt is cleared, since positionOf returns `from`
        // for a resting band.
        band.from = positionOf(band, now);
        band.target = band.from;
        band.startedAt = -1;
    }
    frames_.stop();
}

void NSAuroraView::animate()
{
    if (!(speed_ > 0) || bands_.isEmpty()) {
        return;
    }
    const qint64 now = clock_->monotonicMilliseconds();
    const AuroraSpring spring = AuroraSpring::forSpeed(speed_);
    for (Band& band : bands_) {
        // This comes first because positionOf still needs the old target, start time and spring;
        // changing those earlier would make the band jump.
        band.from = positionOf(band, now);
        band.target = random_();
        band.startedAt = now;
        band.spring = spring;
    }
    if (isShown() && !isDrawingFrames()) {
        frames_.start();
    }
    update();
}

double NSAuroraView::positionOf(const Band& band, qint64 now) const
{
    if (band.startedAt < 0) {
        return band.from;
    }
    const double seconds = double(now - band.startedAt) / 1000.0;
    // The remaining share of the distance is measured back from the target: from 0.2 to 0.6 with
    // 0.25 remaining gives 0.6 - 0.4 × 0.25 = 0.5.
    return band.target + (band.from - band.target) * band.spring.remaining(seconds);
}

bool NSAuroraView::needsFrames(qint64 now) const
{
    for (const Band& band : bands_) {
        if (band.startedAt < 0) {
            continue;
        }
        const double seconds = double(now - band.startedAt) / 1000.0;
        // The distance left is judged by the spring's envelope, in pixels along the axis. A move
        // of 0.4 in a view 400 high spans 160 pixels, so an envelope of 0.002 leaves 0.32 and
        // counts as settled.
        const double pixels = std::abs(band.from - band.target) * height() * band.spring.envelope(seconds);
        if (seconds < band.spring.duration && pixels >= settledPixels) {
            return true;
        }
    }
    return false;
}

QList<QColor> NSAuroraView::spots() const
{
    QList<QColor> colors;
    for (const Band& band : bands_) {
        colors << band.color;
    }
    return colors;
}

QList<double> NSAuroraView::bandPositions() const
{
    const qint64 now = clock_->monotonicMilliseconds();
    QList<double> positions;
    for (const Band& band : bands_) {
        positions << positionOf(band, now);
    }
    return positions;
}

void NSAuroraView::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        updateContentsScale();
    }
    // Both changes can alter isShown, so the steps are started or frozen here.
    if (change == ItemSceneChange || change == ItemVisibleHasChanged) {
        syncRunning();
    }
    if (change == ItemDevicePixelRatioHasChanged) {
        updateContentsScale();
    }
}

void NSAuroraView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The vertices and the turn are built from the item's size, so a resize needs a repaint even
    // when the bands rest.
    update();
}

void NSAuroraView::updateContentsScale()
{
    const double scale = window() ? window()->effectiveDevicePixelRatio() : 2.0;
    if (scale != contentsScale_) {
        contentsScale_ = scale;
        emit contentsScaleChanged();
    }
}

QSGNode* NSAuroraView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    QSGNode* root = old ? old : new QSGNode;
    // Child i draws band i, and later children paint above earlier ones. Deleting a node also
    // detaches it from its parent, which is what ends the first loop.
    if (bandsChanged_ || root->childCount() != int(bands_.size())) {
        while (root->childCount() > int(bands_.size())) {
            delete root->lastChild();
        }
        while (root->childCount() < int(bands_.size())) {
            root->appendChildNode(makeBandNode());
        }
        bandsChanged_ = false;
    }
    const float w = float(width());
    const float h = float(height());
    // A quarter turn about the centre: the band's upward axis points left.
    QMatrix4x4 turn;
    // The calls apply to a point in reverse order: centre to origin, turn, then back. In a 400×200
    // view the axis end 0 lands at x = 300 and the end 1 at x = 100.
    turn.translate(w / 2, h / 2);
    turn.rotate(-90, 0, 0, 1);
    turn.translate(-w / 2, -h / 2);
    const qint64 now = clock_->monotonicMilliseconds();
    QSGNode* node = root->firstChild();
    for (const Band& band : std::as_const(bands_)) {
        auto* transform = static_cast<QSGTransformNode*>(node);
        transform->setMatrix(turn);
        auto* geometryNode = static_cast<QSGGeometryNode*>(transform->firstChild());
        fillBand(*geometryNode->geometry(), band.color, positionOf(band, now), w, h);
        // The vertices were rewritten in place, so the renderer has to be told to take them up
        // again.
        geometryNode->markDirty(QSGNode::DirtyGeometry);
        node = node->nextSibling();
    }
    return root;
}
