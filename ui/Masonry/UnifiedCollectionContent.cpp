/*
 * Shows a model as absolutely placed cells, with delegates made only near the viewport. Setters
 * and model signals mostly record state and ask for a polish; updatePolish() then does the work,
 * first relayout() when the frames are out of date, then syncCells(), which matches cells to the
 * band around the viewport. Cells move between live_, keyed by row, and pool_, from which
 * takeCell() serves itself before it creates another. Between a model change and the next polish
 * frames_ still describes the old rows, and code that runs in between has to allow for that.
 */
#include "UnifiedCollectionContent.h"

#include "CollectionChunks.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <algorithm>
#include <cmath>

namespace {

// Resting cells have z 0, so a positive value is enough to lift the hovered one over its siblings.
constexpr double raisedZ = 10;

} // namespace

UnifiedCollectionContent::UnifiedCollectionContent(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
}

void UnifiedCollectionContent::componentComplete()
{
    QQuickItem::componentComplete();
    // Once in the tree, so that the ancestors learn that hover is wanted below them.
    setAcceptHoverEvents(true);
}

void UnifiedCollectionContent::setModel(QAbstractItemModel* model)
{
    if (model_ == model) {
        return;
    }
    // Otherwise the old model's signals would go on unbinding and rebinding cells that show the
    // new one.
    if (model_) {
        disconnect(model_, nullptr, this, nullptr);
    }
    model_ = model;
    if (model_) {
        // Appending only grows the last chunk and adds chunks after it, so the cells keep their items.
        connect(model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int) {
            // frames_ still has the size of the last layout. With 60 frames, rows inserted at 60
            // leave every bound row in place, while rows inserted at 10 shift the later ones, so
            // the cells must be bound again.
            if (first < int(frames_.size())) {
                rebindAll();
            }
            invalidateLayout();
        });
        // Cells are keyed by row, and after these changes a row may stand for another item, so no
        // binding can be kept.
        const auto restart = [this] {
            rebindAll();
            invalidateLayout();
        };
        connect(model_, &QAbstractItemModel::rowsRemoved, this, restart);
        connect(model_, &QAbstractItemModel::rowsMoved, this, restart);
        connect(model_, &QAbstractItemModel::modelReset, this, restart);
        connect(model_, &QAbstractItemModel::layoutChanged, this, restart);
        connect(model_, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                    // Only live cells need the new values: a pooled one is bound afresh when it is
                    // taken. The frames do not depend on item data, so no layout is asked for.
                    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                        if (QQuickItem* cell = live_.value(row)) {
                            bind(cell, row);
                        }
                    }
                });
    }
    rebindAll();
    invalidateLayout();
    emit modelChanged();
}

void UnifiedCollectionContent::setDelegate(QQmlComponent* delegate)
{
    if (delegate_ == delegate) {
        return;
    }
    // Deletion waits for the event loop, so a handler still running inside a cell can finish
    // first.
    for (QQuickItem* cell : std::as_const(live_)) {
        cell->deleteLater();
    }
    for (QQuickItem* cell : std::as_const(pool_)) {
        cell->deleteLater();
    }
    live_.clear();
    pool_.clear();
    // The roles were matched against the old delegate's properties and must be worked out again
    // for the new one. The frames stay valid, hence a polish without a new layout.
    boundRoles_.clear();
    delegate_ = delegate;
    polish();
    emit delegateChanged();
    emit cellsChanged();
}

void UnifiedCollectionContent::setMinItemWidth(double width)
{
    if (width != minItemWidth_) {
        minItemWidth_ = width;
        invalidateLayout();
        emit layoutInputsChanged();
    }
}

void UnifiedCollectionContent::setSpacing(double spacing)
{
    if (spacing != spacing_) {
        spacing_ = spacing;
        invalidateLayout();
        emit layoutInputsChanged();
    }
}

void UnifiedCollectionContent::setBaseChunkSize(int size)
{
    if (size != baseChunkSize_) {
        baseChunkSize_ = size;
        invalidateLayout();
        emit layoutInputsChanged();
    }
}

void UnifiedCollectionContent::setLayout(CollectionGridLayout::Value layout)
{
    if (layout != layout_) {
        layout_ = layout;
        invalidateLayout();
        emit layoutInputsChanged();
    }
}

void UnifiedCollectionContent::setViewportTop(double top)
{
    if (top != viewportTop_) {
        viewportTop_ = top;
        // Scrolling moves the band but no frame, so the layout is not marked dirty and the polish
        // only has to sync the cells.
        polish();
        emit viewportChanged();
    }
}

void UnifiedCollectionContent::setViewportHeight(double height)
{
    if (height != viewportHeight_) {
        viewportHeight_ = height;
        polish();
        emit viewportChanged();
    }
}

QRectF UnifiedCollectionContent::cellFrame(int index) const
{
    return index >= 0 && index < int(frames_.size()) ? frames_[index] : QRectF();
}

QString UnifiedCollectionContent::chunkNameOf(int index) const
{
    if (index < 0 || index >= int(frames_.size())) {
        return {};
    }
    // Finds the first chunk that starts after the item; the one before it holds the item. With
    // starts 0, 60 and 120, index 60 gives position 2 and so chunk 1, while index 59 gives chunk
    // 0.
    const auto chunk =
        std::upper_bound(chunkStarts_.begin(), chunkStarts_.end(), index) - chunkStarts_.begin();
    return CollectionChunks::chunkName(int(chunk) - 1);
}

QQuickItem* UnifiedCollectionContent::cellItem(int index) const
{
    return live_.value(index);
}

void UnifiedCollectionContent::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Height is left out on purpose: relayout() can change it through setImplicitHeight(), and
    // reacting to that would ask for another layout after each one.
    if (newGeometry.width() != oldGeometry.width()) {
        invalidateLayout();
    }
}

void UnifiedCollectionContent::invalidateLayout()
{
    // The flag and polish() gather several changes into one relayout before the next frame.
    layoutDirty_ = true;
    polish();
}

// Binds nothing itself: every live cell goes hidden to the pool, and the next syncCells() binds
// those it takes back.
void UnifiedCollectionContent::rebindAll()
{
    for (QQuickItem* cell : std::as_const(live_)) {
        cell->setVisible(false);
        pool_.append(cell);
    }
    live_.clear();
    polish();
}

void UnifiedCollectionContent::updatePolish()
{
    // The layout comes first because syncCells() reads frames_ and the chunk tables by index.
    if (layoutDirty_) {
        relayout();
    }
    syncCells();
}

void UnifiedCollectionContent::relayout()
{
    // Cleared before the signals below, so their handlers see isLaidOut() as true, and a change
    // they make marks the layout dirty again without being lost.
    layoutDirty_ = false;
    frames_.clear();
    chunkStarts_.clear();
    chunkTops_.clear();
    chunkBottoms_.clear();
    const int count = model_ ? model_->rowCount() : 0;
    const double itemWidth = std::isnan(width()) ? 0 : std::max(0.0, width());
    // The loop below steps by this size, so it must be at least 1 for the loop to end.
    chunkSize_ = CollectionChunks::effectiveChunkSize(baseChunkSize_, itemWidth, minItemWidth_, spacing_);
    frames_.reserve(count);
    double top = 0;
    // Each chunk is laid out from zero and then shifted down to its top. With 150 items and a
    // chunk size of 60 the starts are 0, 60 and 120, the last chunk holding 30. If the first two
    // are 500 and 400 high and the spacing is 10, the tops are 0, 510 and 920.
    for (int start = 0; start < count; start += chunkSize_) {
        const int size = std::min(chunkSize_, count - start);
        const QList<QRectF> chunk =
            CollectionGridLayout::frames(size, layout_, itemWidth, minItemWidth_, spacing_);
        const double chunkHeight = CollectionGridLayout::height(chunk);
        if (start > 0) {
            top += spacing_;
        }
        for (const QRectF& frame : chunk) {
            frames_.append(frame.translated(0, top));
        }
        chunkStarts_.append(start);
        chunkTops_.append(top);
        chunkBottoms_.append(top + chunkHeight);
        top += chunkHeight;
    }
    setImplicitHeight(top);
    emit cellsChanged();
    emit laidOut();
}

void UnifiedCollectionContent::syncCells()
{
    if (!delegate_ || !model_) {
        return;
    }
    // The band reaches one viewport height beyond the viewport on both sides: with the top at 1000
    // and a height of 800 it runs from 200 to 2600. A height of zero needs no cells, so all live
    // ones go to the pool.
    const double band = std::max(0.0, viewportHeight_);
    const double from = viewportTop_ - band;
    const double to = viewportTop_ + 2 * band;
    QList<int> needed;
    if (band > 0) {
        // Skips the chunks that end above the band by binary search, which relies on the bottoms
        // rising from chunk to chunk. With bottoms 500 and 910 and the band starting at 600, the
        // search begins at chunk 1.
        const int firstChunk =
            int(std::lower_bound(chunkBottoms_.begin(), chunkBottoms_.end(), from) - chunkBottoms_.begin());
        for (int chunk = firstChunk; chunk < int(chunkStarts_.size()) && chunkTops_[chunk] <= to; ++chunk) {
            const int end =
                chunk + 1 < int(chunkStarts_.size()) ? chunkStarts_[chunk + 1] : int(frames_.size());
            // Order is relied on only between chunks; inside one, every frame is tested. The
            // indexes are appended in ascending order, which the binary search below requires.
            for (int index = chunkStarts_[chunk]; index < end; ++index) {
                const QRectF& frame = frames_[index];
                if (frame.bottom() >= from && frame.top() <= to) {
                    needed.append(index);
                }
            }
        }
    }
    bool changed = false;
    // Cells that left the band are released before new ones are taken, so the same pass can reuse
    // them instead of creating more.
    for (auto it = live_.begin(); it != live_.end();) {
        if (!std::binary_search(needed.begin(), needed.end(), it.key())) {
            it.value()->setVisible(false);
            pool_.append(it.value());
            it = live_.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    for (const int index : std::as_const(needed)) {
        QQuickItem* cell = live_.value(index);
        if (!cell) {
            cell = takeCell(index);
            if (!cell) {
                return;
            }
            live_.insert(index, cell);
            changed = true;
        } else {
            // A cell that stays may have been given another frame by a relayout; takeCell() has
            // already placed the others.
            place(cell, index);
        }
        const QRectF& frame = frames_[index];
        // Cells of the band above and below are ready but hidden, as a view's cached delegates are: a
        // hidden cell draws nothing and renders none of its layers offscreen.
        cell->setVisible(index == hoveredIndex_ ||
                         (frame.bottom() > viewportTop_ && frame.top() < viewportTop_ + band));
        // Set on every pass, since a cell pooled while hovered still carries the raised z when it
        // is reused for another item.
        cell->setZ(index == hoveredIndex_ ? raisedZ : 0);
    }
    if (changed) {
        emit cellsChanged();
    }
}

QQuickItem* UnifiedCollectionContent::takeCell(int index)
{
    if (!pool_.isEmpty()) {
        QQuickItem* cell = pool_.takeLast();
        place(cell, index);
        bind(cell, index);
        return cell;
    }
    // The component's own context lets the delegate see the ids of the place it was declared in; a
    // component without one falls back to this item's context.
    QQmlContext* context = delegate_->creationContext() ? delegate_->creationContext() : qmlContext(this);
    if (!context) {
        return nullptr;
    }
    QObject* object = delegate_->beginCreate(context);
    auto* cell = qobject_cast<QQuickItem*>(object);
    if (!cell) {
        delete object;
        qWarning() << "UnifiedCollectionContent: the delegate must be an Item" << delegate_->errors();
        return nullptr;
    }
    // Keeps only the roles that the delegate has a property for, as setInitialProperties() warns
    // about names it cannot set.
    if (boundRoles_.isEmpty()) {
        const QHash<int, QByteArray> roles = model_->roleNames();
        for (auto it = roles.begin(); it != roles.end(); ++it) {
            if (cell->metaObject()->indexOfProperty(it.value().constData()) >= 0) {
                boundRoles_.insert(it.value(), it.key());
            }
        }
    }
    const QModelIndex modelIndex = model_->index(index, 0);
    // Made at its frame: a delegate that first sees a size of zero decodes its pictures at their full size
    // before it decodes them again at its own.
    const QRectF& frame = frames_[index];
    QVariantMap initial{{QStringLiteral("index"), index},
                        {QStringLiteral("x"), frame.x()},
                        {QStringLiteral("y"), frame.y()},
                        {QStringLiteral("width"), frame.width()},
                        {QStringLiteral("height"), frame.height()}};
    for (auto it = boundRoles_.begin(); it != boundRoles_.end(); ++it) {
        initial.insert(QString::fromUtf8(it.key()), model_->data(modelIndex, it.value()));
    }
    // Set between beginCreate() and completeCreate(), so required properties are filled and the
    // delegate's completion handlers already see the item's values.
    delegate_->setInitialProperties(cell, initial);
    // Scripts can get hold of a cell through cellItem(), and the engine must not garbage collect
    // it. The QObject parent set next governs its lifetime, the parent item its place in the
    // scene.
    QQmlEngine::setObjectOwnership(cell, QQmlEngine::CppOwnership);
    cell->setParent(this);
    cell->setParentItem(this);
    delegate_->completeCreate();
    return cell;
}

void UnifiedCollectionContent::place(QQuickItem* cell, int index)
{
    const QRectF& frame = frames_[index];
    cell->setPosition(frame.topLeft());
    cell->setSize(frame.size());
}

void UnifiedCollectionContent::bind(QQuickItem* cell, int index)
{
    const QModelIndex modelIndex = model_->index(index, 0);
    for (auto it = boundRoles_.begin(); it != boundRoles_.end(); ++it) {
        cell->setProperty(it.key().constData(), model_->data(modelIndex, it.value()));
    }
    // Set after the roles, so a handler that reacts to the index finds the new item's values in
    // place.
    cell->setProperty("index", index);
}

int UnifiedCollectionContent::indexAt(const QPointF& point) const
{
    // Searching the live cells is enough, as a visible cell is one of them. A row beyond the
    // current frames yields an empty rectangle, which contains no point; a gap between cells gives
    // -1.
    for (auto it = live_.begin(); it != live_.end(); ++it) {
        if (frames_.value(it.key()).contains(point)) {
            return it.key();
        }
    }
    return -1;
}

void UnifiedCollectionContent::setHoveredIndex(int index)
{
    if (index == hoveredIndex_) {
        return;
    }
    // The z values change at once, without waiting for a polish. An index of -1 has no live cell,
    // so entering from or leaving to nothing skips that half.
    if (QQuickItem* previous = live_.value(hoveredIndex_)) {
        previous->setZ(0);
    }
    hoveredIndex_ = index;
    if (QQuickItem* current = live_.value(hoveredIndex_)) {
        current->setZ(raisedZ);
    }
    emit hoveredIndexChanged();
}

void UnifiedCollectionContent::hoverEnterEvent(QHoverEvent* event)
{
    setHoveredIndex(indexAt(event->position()));
}

void UnifiedCollectionContent::hoverMoveEvent(QHoverEvent* event)
{
    setHoveredIndex(indexAt(event->position()));
    // This item only observes the pointer, so the event is left for others to handle.
    event->ignore();
}

void UnifiedCollectionContent::hoverLeaveEvent(QHoverEvent* event)
{
    setHoveredIndex(-1);
    event->ignore();
}
