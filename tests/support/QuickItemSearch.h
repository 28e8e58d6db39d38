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

// A shown item of some width whose `text` is `text`.
inline QQuickItem* findVisibleText(QQuickItem* item, const QString& text)
{
    if (item->isVisible() && item->property("text").toString() == text && item->width() > 0) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findVisibleText(child, text)) {
            return found;
        }
    }
    return nullptr;
}
