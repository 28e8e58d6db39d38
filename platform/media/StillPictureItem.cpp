#include "StillPictureItem.h"

#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <utility>

StillPictureItem::StillPictureItem(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void StillPictureItem::setPicture(const QImage& picture)
{
    picture_ = picture;
    changed_ = true;
    update();
    emit pictureChanged();
}

QSGNode* StillPictureItem::updatePaintNode(QSGNode* node, UpdatePaintNodeData*)
{
    if (picture_.isNull()) {
        delete node;
        return nullptr;
    }
    auto* shown = static_cast<QSGSimpleTextureNode*>(node);
    if (!shown) {
        shown = new QSGSimpleTextureNode;
        shown->setOwnsTexture(true);
        shown->setFiltering(QSGTexture::Nearest);
        changed_ = true;
    }
    if (std::exchange(changed_, false)) {
        shown->setTexture(window()->createTextureFromImage(picture_));
    }
    const qreal ratio = picture_.devicePixelRatio();
    shown->setRect(QRectF(0, 0, picture_.width() / ratio, picture_.height() / ratio));
    return shown;
}
