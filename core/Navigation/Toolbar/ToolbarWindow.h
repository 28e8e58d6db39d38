#pragma once

#include "Toolbar.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

// A window whose content reaches under a 52 px titlebar band drawn from its Toolbar. The window
// manager's title bar stays above it.
class ToolbarWindow : public QQuickWindow {
    Q_OBJECT
public:
    explicit ToolbarWindow(QQmlEngine& engine, QWindow* parent = nullptr);
    ~ToolbarWindow() override;

    Toolbar& toolbar() { return toolbar_; }
    // Where the window's content goes: the whole window, under the band.
    QQuickItem* contentArea() const { return contentArea_; }
    QQuickItem* toolbarView() const { return toolbarView_.data(); }

private:
    void layout();

    Toolbar toolbar_;
    QQuickItem* contentArea_;
    QPointer<QQuickItem> toolbarView_;
};
