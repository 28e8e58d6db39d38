#pragma once

#include "CollectionGridLayout.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The item area of the collection grid: the items cut into chunks (each laid out afresh at its own top,
// chunks `spacing` apart) with every cell placed absolutely. Delegates exist only for cells within the
// viewport and one viewport above and below it, those outside the viewport made but hidden (their
// visibility is worked out again in each polish, which every change of frames or viewport asks for);
// cells that leave that band go to a pool and are handed the next item that needs one. The hovered cell is raised above every other cell, also of later chunks.
//
// Each delegate gets `index` and, where it declares them, one property per model role (by role name).
class UnifiedCollectionContent : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QQmlComponent* delegate READ delegate WRITE setDelegate NOTIFY delegateChanged)
    Q_PROPERTY(double minItemWidth READ minItemWidth WRITE setMinItemWidth NOTIFY layoutInputsChanged)
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY layoutInputsChanged)
    Q_PROPERTY(int baseChunkSize READ baseChunkSize WRITE setBaseChunkSize NOTIFY layoutInputsChanged)
    Q_PROPERTY(CollectionGridLayout::Value layout READ layout WRITE setLayout NOTIFY layoutInputsChanged)
    // The visible band in this item's coordinates.
    Q_PROPERTY(double viewportTop READ viewportTop WRITE setViewportTop NOTIFY viewportChanged)
    Q_PROPERTY(double viewportHeight READ viewportHeight WRITE setViewportHeight NOTIFY viewportChanged)
    Q_PROPERTY(int chunkCount READ chunkCount NOTIFY cellsChanged)
    // Items per chunk after rounding to whole rows.
    Q_PROPERTY(int chunkSize READ chunkSize NOTIFY cellsChanged)
    Q_PROPERTY(int liveCount READ liveCount NOTIFY cellsChanged)
    Q_PROPERTY(int createdCount READ createdCount NOTIFY cellsChanged)
    Q_PROPERTY(int hoveredIndex READ hoveredIndex NOTIFY hoveredIndexChanged)

public:
    explicit UnifiedCollectionContent(QQuickItem* parent = nullptr);

    QAbstractItemModel* model() const { return model_; }
    void setModel(QAbstractItemModel* model);
    QQmlComponent* delegate() const { return delegate_; }
    void setDelegate(QQmlComponent* delegate);
    double minItemWidth() const { return minItemWidth_; }
    void setMinItemWidth(double width);
    double spacing() const { return spacing_; }
    void setSpacing(double spacing);
    int baseChunkSize() const { return baseChunkSize_; }
    void setBaseChunkSize(int size);
    CollectionGridLayout::Value layout() const { return layout_; }
    void setLayout(CollectionGridLayout::Value layout);
    double viewportTop() const { return viewportTop_; }
    void setViewportTop(double top);
    double viewportHeight() const { return viewportHeight_; }
    void setViewportHeight(double height);
    int chunkCount() const { return int(chunkStarts_.size()); }
    int chunkSize() const { return chunkSize_; }
    int liveCount() const { return int(live_.size()); }
    int createdCount() const { return int(live_.size() + pool_.size()); }
    int hoveredIndex() const { return hoveredIndex_; }

    // The cell's frame in this item, empty for an index out of range.
    Q_INVOKABLE QRectF cellFrame(int index) const;
    // "chunk_N" of the chunk holding the item.
    Q_INVOKABLE QString chunkNameOf(int index) const;
    // Whether the frames reflect the current items and inputs (they are brought up to date in the polish).
    Q_INVOKABLE bool isLaidOut() const { return !layoutDirty_; }
    // The delegate showing the item, or null while it has none.
    Q_INVOKABLE QQuickItem* cellItem(int index) const;

signals:
    void modelChanged();
    void delegateChanged();
    void layoutInputsChanged();
    void viewportChanged();
    void cellsChanged();
    void hoveredIndexChanged();
    void laidOut();

protected:
    void componentComplete() override;
    void updatePolish() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;

private:
    void invalidateLayout();
    void rebindAll();
    void relayout();
    void syncCells();
    // A pooled cell bound to the item, or a new one created with it, either at the item's frame.
    QQuickItem* takeCell(int index);
    // Moved to the item's frame before it is bound, so that the item loads at its own size.
    void place(QQuickItem* cell, int index);
    void bind(QQuickItem* cell, int index);
    void setHoveredIndex(int index);
    int indexAt(const QPointF& point) const;

    QPointer<QAbstractItemModel> model_;
    QPointer<QQmlComponent> delegate_;
    double minItemWidth_ = 240;
    double spacing_ = 10;
    int baseChunkSize_ = 60;
    CollectionGridLayout::Value layout_ = CollectionGridLayout::Masonry;
    double viewportTop_ = 0;
    double viewportHeight_ = 0;

    bool layoutDirty_ = true;
    QList<QRectF> frames_;
    int chunkSize_ = 0;
    QList<int> chunkStarts_;
    QList<double> chunkTops_;
    QList<double> chunkBottoms_;
    QHash<int, QQuickItem*> live_;
    QList<QQuickItem*> pool_;
    QHash<QByteArray, int> boundRoles_;
    int hoveredIndex_ = -1;
};
