#pragma once

#include <QQuickItem>

// An item that places its visible children (Repeaters aside) itself: any change of a child's implicit size or visibility, of
// the children or of this item's width schedules one arrange() in the next polish.
class ArrangingItem : public QQuickItem {
    Q_OBJECT

public:
    explicit ArrangingItem(QQuickItem* parent = nullptr);

protected:
    virtual void arrange(const QList<QQuickItem*>& children) = 0;

    void updatePolish() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
};
