#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// A QML scene of the view library shown in a real window, for tests that send it pointer input. The
// pointer rests outside the window until a test moves it.
class QmlSceneWindow {
public:
    QmlSceneWindow(const char* scene, QSize size)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(scene, QUrl());
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        EXPECT_TRUE(root) << component.errorString().toStdString();
        window.resize(size);
        root->setParentItem(window.contentItem());
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCursor::setPos(window.mapToGlobal(QPoint(size.width() + 100, size.height() + 100)));
    }
    ~QmlSceneWindow() { root.reset(); }

    // Found through the item tree: a view's delegates are not object children of the view.
    QQuickItem* find(const QString& name) const { return find(*root, name); }
    static QQuickItem* find(QQuickItem& from, const QString& name)
    {
        if (from.objectName() == name) {
            return &from;
        }
        for (QQuickItem* child : from.childItems()) {
            if (QQuickItem* found = find(*child, name)) {
                return found;
            }
        }
        return nullptr;
    }
    template <typename T> T& only() const { return *root->findChild<T*>(); }

    // A mouse event at a window point, delivered as the platform delivers it.
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::NoButton)
    {
        const bool isDown = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
        const Qt::MouseButtons buttons = isDown ? Qt::MouseButtons(button) : Qt::NoButton;
        QMouseEvent event(type, at, at, window.mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    }

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};
