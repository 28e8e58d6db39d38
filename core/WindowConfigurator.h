#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

// Hands the first window that shows it to `configure`, once; later windows are left alone.
class WindowConfigurator : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit WindowConfigurator(QQuickItem* parent = nullptr);
    bool didRun() const { return didRun_; }

signals:
    void configure(QQuickWindow* window);

private:
    void moved(QQuickWindow* window);

    bool didRun_ = false;
};
