#pragma once

#include "VideoPlayer.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QQuickFramebufferObject>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class QTimer;

// Draws a VideoPlayer made with `render` into the scene through libmpv's render API, on Qt's OpenGL
// context (or, under a software OpenGL renderer, converted in memory and copied into the texture). The item shows the player it is given and never makes one; a player is drawn by one item at
// a time (the one that took it last). While the item's window is hidden or minimised the player is
// paused, and played again when it shows, if the item paused it.
class VideoRenderItem : public QQuickFramebufferObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(VideoPlayer* player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(bool nearestOnPixelGrid READ nearestOnPixelGrid WRITE setNearestOnPixelGrid NOTIFY
                   nearestOnPixelGridChanged)

public:
    explicit VideoRenderItem(QQuickItem* parent = nullptr);
    ~VideoRenderItem() override;

    VideoPlayer* player() const { return player_; }
    void setPlayer(VideoPlayer* player);

    // While set, a frame that lands texel for pixel on the window is sampled nearest: the same pixels as
    // linear, for a quarter of a software renderer's reads. Only for an item that no layer or effect
    // source draws at another scale: that copy would be sampled nearest too. Off by default.
    bool nearestOnPixelGrid() const { return nearestOnPixelGrid_; }
    void setNearestOnPixelGrid(bool nearest);

    Renderer* createRenderer() const override;

    // Frames drawn so far; the renderer counts them on the render thread.
    int framesDrawn() const { return framesDrawn_->loadRelaxed(); }
    std::shared_ptr<QAtomicInt> frameCounter() const { return framesDrawn_; }
    // Whether mpv converts the frames in memory rather than drawing them with OpenGL; the renderer
    // sets it on the render thread.
    bool convertsInMemory() const { return convertsInMemory_->loadRelaxed() != 0; }
    std::shared_ptr<QAtomicInt> inMemoryFlag() const { return convertsInMemory_; }
    // Set while another item has taken this one's player: the renderer then leaves the player's render
    // context to that item's renderer instead of freeing it, where it can (in-memory conversion draws
    // with no OpenGL objects), so that the movie goes on where it was. 2 when that item is in another
    // window, laid over this one (MovieChildWindow): this one then keeps its last frame, not black, for
    // when it takes the player back.
    std::shared_ptr<QAtomicInt> handedOverFlag() const { return handedOver_; }
    // What the item prints each second under VISTREL_PLAYER_STATS=1: "[PlayerStats] player=<n>
    // frames=<decoded frame> paused=<bool> drawn=<frames> ms=<steady clock>", the player numbered by its
    // first line, with the frames of it drawn since its last line (what the windows drawing it showed of
    // it, this item's and those of items that held it meanwhile); none without a player.
    std::optional<QString> statsLine() const;
    // While valid, the item is drawn in this colour instead of its movie: what the window draws over the
    // movie can then be told from the movie (MovieChildWindow).
    QColor cover() const { return cover_; }
    void setCover(const QColor& cover);
    // mpv has a new frame for the item: drawn at once, or with the next frame of a faster clip in the
    // same window (VideoRenderItemPacer).
    void frameReady();

signals:
    void playerChanged();
    void nearestOnPixelGridChanged();
    // The player could not open its file, or its frames could not be drawn.
    void failed(const QString& message);

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;

private:
    void followWindow(QQuickWindow* window);
    // Whether the item's frame lands texel for pixel on its window: upright, unscaled, on whole pixels.
    bool showsTexelForPixel() const;
    void followPixelGrid();
    void updateHiddenPause();
    void printStats();

    QPointer<VideoPlayer> player_;
    QPointer<QQuickWindow> window_;
    QMetaObject::Connection windowConnection_;
    QMetaObject::Connection animatingConnection_;
    QList<QMetaObject::Connection> playerConnections_;
    QTimer* statsTimer_ = nullptr;
    // The frames drawn when the last stats line was printed, or when the player changed.
    int statsDrawn_ = 0;
    std::shared_ptr<QAtomicInt> framesDrawn_ = std::make_shared<QAtomicInt>(0);
    std::shared_ptr<QAtomicInt> convertsInMemory_ = std::make_shared<QAtomicInt>(0);
    std::shared_ptr<QAtomicInt> handedOver_ = std::make_shared<QAtomicInt>(0);
    QColor cover_;
    bool pausedWhileHidden_ = false;
    // What the node was last drawn with; written while the GUI thread waits for the scene's sync.
    QSize textureSize_;
    bool nearestOnPixelGrid_ = false;
    bool texelForPixel_ = false;
};
