#pragma once

#include <QQuickItem>
#include <QString>

// The first item under `root` (itself included, depth first) with the object name `name`.
inline QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (root->objectName() == name) {
        return root;
    }
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The items under `root` (itself included, depth first) with the object name `name` that are shown.
inline QList<QQuickItem*> findVisibleItems(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> found;
    if (root->objectName() == name && root->isVisible()) {
        found.append(root);
    }
    for (QQuickItem* child : root->childItems()) {
        found.append(findVisibleItems(child, name));
    }
    return found;
}

// The first of them; nothing when none is shown.
inline QQuickItem* findVisibleItem(QQuickItem* root, const QString& name)
{
    const QList<QQuickItem*> found = findVisibleItems(root, name);
    return found.isEmpty() ? nullptr : found.first();
}
// The first shown item under `root` (itself included, depth first) with a width whose `text` is `text`.
inline QQuickItem* findVisibleText(QQuickItem* root, const QString& text)
{
    if (root->isVisible() && root->property("text").toString() == text && root->width() > 0) {
        return root;
    }
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findVisibleText(child, text)) {
            return found;
        }
    }
    return nullptr;
}
// The item's bounds in the window's coordinates.
inline QRectF boundsInScene(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}
