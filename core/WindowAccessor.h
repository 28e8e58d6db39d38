#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// Keeps `window` equal to the window that shows it now, written on every move, also to none.
class WindowAccessor : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* hostWindow READ hostWindow NOTIFY hostWindowChanged)

public:
    explicit WindowAccessor(QQuickItem* parent = nullptr);
    QQuickWindow* hostWindow() const { return hostWindow_; }

signals:
    void hostWindowChanged();

private:
    QPointer<QQuickWindow> hostWindow_;
};
