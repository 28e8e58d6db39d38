#pragma once

#include <QQuickWindow>
#include <functional>

// The floating window of the display-mode panel: frameless, a tool window over the main window,
// transparent around its rounded content. It asks to be dismissed when it loses the focus it had or the user
// presses Escape; what dismissal does is its owner's business.
class DisplayModePanel : public QQuickWindow {
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = 10;

    DisplayModePanel();

    std::function<void()> onDismiss;

    // Whether a compositing manager runs, so that the transparent corners show what lies behind.
    static bool compositorActive();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void dismiss();
    void updateMask();

    bool hadFocus_ = false;
};
