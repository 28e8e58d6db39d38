#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QQuickItem;
class QQuickWindow;
class QTimer;

// When the video items of one window draw their new frames. Every frame of any of them makes the whole
// window draw again, so a frame of a slower clip waits for the next frame of the fastest clip playing in
// the window and is drawn with it: the window draws once for both. It waits one of the fast clip's frame
// intervals at most, and not at all while no faster clip plays.
class VideoRenderItemPacer : public QObject {
    Q_OBJECT

public:
    // Milliseconds on a monotonic clock.
    using Now = std::function<qint64()>;
    using Draw = std::function<void(QQuickItem*)>;

    // Without `now` the steady clock; without `draw`, QQuickItem::update().
    explicit VideoRenderItemPacer(Now now = {}, Draw draw = {}, QObject* parent = nullptr);

    // The window's pacer, made on first use and owned by the window.
    static VideoRenderItemPacer& of(QQuickWindow& window);
    // The window's pacer if it has one (a window going away makes none).
    static VideoRenderItemPacer* existing(QQuickWindow& window);

    // `item` has a new frame: drawn now, with every frame waiting, or kept until the faster clip's next one.
    void frameArrived(QQuickItem* item);
    // `item` left the window, or is going: forgotten, a frame it kept waiting too.
    void remove(QQuickItem* item);

    bool isWaiting(QQuickItem* item) const;
    // How long the waiting frames may still wait, set when the first of them began to.
    std::optional<int> waitMilliseconds() const;
    // The wait ran out: the waiting frames are drawn.
    void endWait();

private:
    struct Clip {
        QPointer<QQuickItem> item;
        qint64 lastFrame = 0;
        // Smoothed time between frames; 0 until two frames came close enough together.
        qint64 interval = 0;
        bool waiting = false;
    };

    // The interval of the fastest other clip playing, if it is clearly faster than `clip`.
    std::optional<qint64> fasterInterval(const QQuickItem* item, const Clip& clip, qint64 now) const;

    Now now_;
    Draw draw_;
    QHash<const QQuickItem*, Clip> clips_;
    QTimer* timer_;
};
