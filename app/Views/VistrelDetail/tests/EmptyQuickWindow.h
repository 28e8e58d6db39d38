#pragma once

#include <QColor>
#include <QQmlEngine>
#include <QQuickView>
#include <QTest>

// Shows `view` at `size` in `color`, holding an empty root item that follows its size and able to load
// the application's QML modules; whether it came up on screen.
inline bool showEmptyQuickWindow(QQuickView& view, QSize size, const QColor& color)
{
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(color);
    view.resize(size);
    view.setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick%0AItem {}")));
    view.show();
    return QTest::qWaitForWindowExposed(&view);
}
