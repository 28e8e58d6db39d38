#pragma once

#include "ArrangingItem.h"
#include "CollectionGridLayout.h"

#include <QtQml/qqmlregistration.h>

// The collection grid's frame arithmetic as a container: child i gets frame i at exactly the frame's size.
// The chunk fields travel with it for its owner and change no frame.
class UnifiedLayout : public ArrangingItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double minItemWidth MEMBER minItemWidth_ NOTIFY inputsChanged)
    Q_PROPERTY(double spacing MEMBER spacing_ NOTIFY inputsChanged)
    Q_PROPERTY(CollectionGridLayout::Value layout MEMBER layout_ NOTIFY inputsChanged)
    Q_PROPERTY(int chunkIndex MEMBER chunkIndex_ NOTIFY inputsChanged)
    Q_PROPERTY(int chunkSize MEMBER chunkSize_ NOTIFY inputsChanged)
    Q_PROPERTY(bool isLastChunk MEMBER isLastChunk_ NOTIFY inputsChanged)
    Q_PROPERTY(int startIndex MEMBER startIndex_ NOTIFY inputsChanged)

public:
    explicit UnifiedLayout(QQuickItem* parent = nullptr);

signals:
    void inputsChanged();

protected:
    void arrange(const QList<QQuickItem*>& children) override;

private:
    double minItemWidth_ = 240;
    double spacing_ = 10;
    CollectionGridLayout::Value layout_ = CollectionGridLayout::Masonry;
    int chunkIndex_ = 0;
    int chunkSize_ = 0;
    bool isLastChunk_ = false;
    int startIndex_ = 0;
};
