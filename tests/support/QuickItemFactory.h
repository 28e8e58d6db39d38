#pragma once

#include <QByteArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QVariantMap>
#include <gtest/gtest.h>

// Makes the item `source` (QML text with its imports) declares, with `properties`, inside `parent`. A
// component in error fails the test with its message and makes nothing; the caller owns the item.
inline QQuickItem* makeQuickItem(QQmlEngine& engine, const QByteArray& source, const QVariantMap& properties,
                                 QQuickItem* parent)
{
    QQmlComponent component(&engine);
    component.setData(source, QUrl());
    if (!component.isReady()) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    auto* item = qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties));
    if (!item) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    item->setParentItem(parent);
    return item;
}
