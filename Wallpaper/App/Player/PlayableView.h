#pragma once

#include <QImage>
#include <QWindow>
#include <qcoro/qcorotask.h>

// The content of a player view: a native child window that plays something and can show a still of it.
class PlayableView : public QWindow {
    Q_OBJECT
public:
    using QWindow::QWindow;

    // Starts playback; while the content is still preparing, once it is ready.
    virtual void play() = 0;
    // Drops a pending play request and pauses.
    virtual void pause() = 0;
    // Drops a pending play request, pauses and goes back to the start.
    virtual void rewind() = 0;
    // Ends playback for good and releases the decoder; the view is about to be discarded.
    virtual void stop() = 0;
    // A still of the content; throws an Error when none can be made.
    virtual QCoro::Task<QImage> getSnapshot() = 0;
};
