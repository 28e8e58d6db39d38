#include "ViewController.h"

#include "ItemExtensions.h"

ViewController::ViewController(QObject* parent) : QObject(parent) {}

ViewController::~ViewController()
{
    // A subclass's part is gone by now: the item's last signals must not reach its slots.
    if (item_) {
        disconnect(item_, nullptr, this, nullptr);
    }
    // The controller owns its item unless another object has taken it as a child.
    if (item_ && !item_->parent()) {
        delete item_.data();
    }
}

void ViewController::setTitle(const QString& title)
{
    if (title_ != title) {
        title_ = title;
        emit titleChanged();
    }
}

void ViewController::setPreferredContentSize(const QSizeF& size)
{
    if (preferredContentSize_ != size) {
        preferredContentSize_ = size;
        emit preferredContentSizeChanged();
    }
}

QQuickItem* ViewController::item()
{
    if (!item_) {
        item_ = loadView();
    }
    return item_.data();
}

QQuickItem* ViewController::loadView()
{
    return new QQuickItem();
}

QList<ViewController*> ViewController::children() const
{
    QList<ViewController*> alive;
    for (const QPointer<ViewController>& child : children_) {
        if (child) {
            alive.append(child.data());
        }
    }
    return alive;
}

void ViewController::addChild(ViewController& child)
{
    if (child.parent_ == this) {
        return;
    }
    child.removeFromParentIfNeeded();
    child.parent_ = this;
    children_.append(&child);
}

void ViewController::embed(ViewController& child, QQuickItem* container, Ordering ordering,
                           QQuickItem* sibling)
{
    if (child.parent_ == this) {
        return;
    }
    addChild(child);
    QQuickItem* host = container ? container : item();
    QQuickItem* childItem = child.item();
    childItem->setParentItem(host);
    if (sibling && sibling->parentItem() == host) {
        if (ordering == Ordering::above) {
            childItem->stackAfter(sibling);
        } else {
            childItem->stackBefore(sibling);
        }
    } else if (ordering == Ordering::below && !host->childItems().isEmpty()) {
        childItem->stackBefore(host->childItems().first());
    }
    ItemExtensions::activate(*childItem, ItemExtensions::ConstraintsSet::fillSuperview);
}

void ViewController::removeFromParentIfNeeded()
{
    ViewController* parent = parent_.data();
    if (!parent) {
        return;
    }
    if (item_) {
        ItemExtensions::deactivate(*item_, ItemExtensions::ConstraintsSet::fillSuperview);
        item_->setParentItem(nullptr);
    }
    parent->children_.removeAll(this);
    parent_ = nullptr;
}
