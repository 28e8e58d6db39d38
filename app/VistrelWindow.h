#pragma once

#include <QQuickView>

// The main window: a decorated Qt Quick window that never gets smaller than its minimum size, even
// where no window manager enforces the size hints, and that reports horizontal swipes.
class VistrelWindow : public QQuickView {
    Q_OBJECT

public:
    static constexpr QSize minimumFrameSize{980, 612};

    explicit VistrelWindow(QQmlEngine* engine);

    // Each dimension separately no smaller than the minimum: 700 × 800 becomes 980 × 800.
    static QSize clampedSize(const QSize& requested);

signals:
    // A horizontal swipe; a negative delta goes back.
    void swiped(double deltaX);
    void aboutToClose();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
