#pragma once

#include "VideoPlayer.h"

#include <QImage>
#include <QMatrix4x4>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSharedPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <memory>
#include <mutex>

class VideoRenderItem;

// A frameless child window of the frame item's window, laid exactly over the frame, showing `content`
// (made afresh each time it opens). While the frame stands still over a playing movie converted in
// memory (a software renderer), the movie is drawn there so that each of its frames redraws only this
// window, not the whole page under it. It never takes the keyboard: keys still go to the page's window.
// Main thread.
// A `Panel` (the kind by default) takes the pointer itself. Before it opens, the backdrop item (what lies
// under the frame) and the frame are grabbed once: the content draws the first under the frame's corners,
// and the second until its own movie shows (then it is let go).
// A `PageMovie` window lies over the part of the frame's movie that the page shows, and lets the pointer
// through to the page. Before it opens, the page's window is grabbed as it is (`picture`, shown until the
// window's movie draws) and with the movie drawn black and white, which tells what the page draws over
// the movie (`overMovie`, premultiplied): the content draws the movie's `player` at `movieTransform`
// under it. Once every page movie of the window has moved into its own, the page's window should draw
// nothing more over them: when it does, something in the page changed there, and they all close and open
// on new grabs. What it draws away from them changes nothing.
class MovieChildWindow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(QQuickItem* frame READ frame WRITE setFrame NOTIFY frameChanged)
    Q_PROPERTY(QQuickItem* backdrop READ backdrop WRITE setBackdrop NOTIFY backdropChanged)
    Q_PROPERTY(QUrl backdropShot READ backdropShot NOTIFY shotsChanged)
    Q_PROPERTY(QUrl frameShot READ frameShot NOTIFY shotsChanged)
    Q_PROPERTY(QQmlComponent* content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QQuickWindow* window READ window NOTIFY windowChanged)
    Q_PROPERTY(QRectF frameRect READ frameRect NOTIFY frameRectChanged)
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
    Q_PROPERTY(bool movieShown READ isMovieShown NOTIFY movieShownChanged)
    Q_PROPERTY(QImage picture READ picture NOTIFY shotsChanged)
    Q_PROPERTY(QImage overMovie READ overMovie NOTIFY shotsChanged)
    Q_PROPERTY(VideoPlayer* player READ player NOTIFY shotsChanged)
    Q_PROPERTY(QMatrix4x4 movieTransform READ movieTransform NOTIFY shotsChanged)
    Q_PROPERTY(QSizeF movieSize READ movieSize NOTIFY shotsChanged)

public:
    enum Kind { Panel, PageMovie };
    Q_ENUM(Kind)

    explicit MovieChildWindow(QObject* parent = nullptr);
    ~MovieChildWindow() override;

    Kind kind() const { return kind_; }
    void setKind(Kind kind);
    QQuickItem* frame() const { return frame_; }
    void setFrame(QQuickItem* frame);
    QQuickItem* backdrop() const { return backdrop_; }
    void setBackdrop(QQuickItem* backdrop);
    QUrl backdropShot() const;
    QUrl frameShot() const;
    QQmlComponent* content() const { return content_; }
    void setContent(QQmlComponent* content);
    bool isActive() const { return active_; }
    // Grabs and then opens the window over the frame, or closes it.
    void setActive(bool active);
    // What lies under the frame, or the frame, changed: closes the window and opens it on new grabs.
    Q_INVOKABLE void retake();

    QQuickWindow* window() const { return window_; }
    // The frame in the window's coordinates: its whole-pixel window holds it at this fraction of a pixel.
    QRectF frameRect() const { return frameRect_; }
    // The window has shown its first frame.
    bool isShown() const { return shown_; }
    // The window's movie has drawn a frame of its own.
    bool isMovieShown() const { return movieShown_; }
    // A page movie's grabs, in the window's pixels, and its movie in the window's coordinates.
    QImage picture() const { return picture_; }
    QImage overMovie() const { return overMovie_; }
    VideoPlayer* player() const;
    QMatrix4x4 movieTransform() const { return movieTransform_; }
    QSizeF movieSize() const { return movieSize_; }

    // What `onBlack` and `onWhite` (the page's pixels with its movie drawn black and white) have over the
    // movie, premultiplied: opaque only where nothing of the movie comes through.
    static QImage drawnOverMovie(const QImage& onBlack, const QImage& onWhite);

signals:
    void kindChanged();
    void frameChanged();
    void backdropChanged();
    void shotsChanged();
    void contentChanged();
    void activeChanged();
    void windowChanged();
    void frameRectChanged();
    void shownChanged();
    void movieShownChanged();

private:
    void awaitMovie();
    void take();
    void dropShots();
    void shotTaken(int generation);
    void open();
    void close();
    void follow();
    void frameDrawn();
    void grabPage();
    void settle();
    // The page's window draws what it drew for the grabs, over its movie; true once checked.
    bool pageUnchanged();
    // The page's window drew a frame: on its render thread, under the render guard's lock.
    void pageRendered();
    QList<MovieChildWindow*> pageMovies() const;

    Kind kind_ = Panel;
    QPointer<QQuickItem> frame_;
    QPointer<QQuickItem> backdrop_;
    QPointer<QQmlComponent> content_;
    QSharedPointer<QQuickItemGrabResult> backdropGrab_;
    QSharedPointer<QQuickItemGrabResult> frameGrab_;
    int generation_ = 0;
    int shotsTaken_ = 0;
    QPointer<QQuickWindow> host_;
    QMetaObject::Connection hostConnection_;
    QMetaObject::Connection awaitConnection_;
    int awaitedFrames_ = 0;
    // Owned here; a child of the page's window, which would take it along.
    QPointer<QQuickWindow> window_;
    std::unique_ptr<QObject> contentObject_;
    QRectF frameRect_;
    bool active_ = false;
    bool shown_ = false;
    bool movieShown_ = false;
    QImage picture_;
    QImage overMovie_;
    QPointer<VideoPlayer> player_;
    QMatrix4x4 movieTransform_;
    QSizeF movieSize_;
    // A page movie's grabbed pixels of its page's window, and whether the page was found to draw them still.
    QRect pagePixels_;
    bool checked_ = false;
    // Where a page movie's window lies, in its page window's coordinates.
    QRect movieArea_;
    QMetaObject::Connection renderConnection_;
    // What the page's window drew over a watched page movie, once it drew: on the host's render thread.
    QImage watchedPage_;
    // Held while a frame of the page's window is checked: the page's window renders on while the main thread
    // goes on. Shared with the render thread's connection, which may still be called after it was cut: the
    // check runs only while `owner` is set, and the destructor clears it under the lock.
    struct RenderGuard {
        std::mutex mutex;
        MovieChildWindow* owner = nullptr;
    };
    const std::shared_ptr<RenderGuard> renderGuard_ = std::make_shared<RenderGuard>();
    // Set while every page movie of the host window is in a window of its own and has settled there; read
    // on the host's render thread.
    std::atomic<bool> watching_ = false;
};
