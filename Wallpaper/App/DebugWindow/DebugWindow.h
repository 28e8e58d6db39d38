#pragma once

#include "DebugViewModel.h"

#include <QQuickView>
#include <memory>

// The diagnostics window for developers: a floating window that hosts the diagnostics view and its
// model. Nothing in the client opens it unless started with --debug-window; it lives in a module of its
// own (DebugWindowLoader), so the agent maps Qt Quick only then.
class DebugWindow : public QQuickView {
    Q_OBJECT
public:
    explicit DebugWindow(std::unique_ptr<DebugViewModel> viewModel);
    ~DebugWindow() override;

    DebugViewModel* debugView() const { return viewModel_.get(); }

    // Top-right corner 20 px in from that of the visible area; (100, 100) without a screen.
    static QPoint origin(const QRect& visibleArea, const QSize& windowSize);

private:
    std::unique_ptr<DebugViewModel> viewModel_;
};
