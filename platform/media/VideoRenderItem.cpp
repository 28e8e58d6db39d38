#include "VideoRenderItem.h"

#include "VideoRenderItemPacer.h"
#include "VideoRenderItemRenderer.h"

#include <QHash>
#include <QQuickWindow>
#include <QSGSimpleRectNode>
#include <QSGSimpleTextureNode>
#include <QSGTexture>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mpv/client.h>

namespace {

// Which item draws each player: a player has one render target at a time.
QHash<VideoPlayer*, QPointer<VideoRenderItem>>& holders()
{
    static QHash<VideoPlayer*, QPointer<VideoRenderItem>> items;
    return items;
}

// A number for each player, in the order the stats lines first name them, so that the lines of one
// player can be told from another's.
int statsNumber(VideoPlayer* player)
{
    static QHash<VideoPlayer*, int> numbers;
    static int next = 0;
    auto found = numbers.find(player);
    if (found == numbers.end()) {
        found = numbers.insert(player, ++next);
        QObject::connect(player, &QObject::destroyed, [player] { numbers.remove(player); });
    }
    return *found;
}

// The frames of each player that an item drew but no stats line counted yet when it let the player go:
// the next line of the player counts them, whichever item draws it then.
QHash<VideoPlayer*, int>& uncountedFrames()
{
    static QHash<VideoPlayer*, int> frames;
    return frames;
}

void keepUncounted(VideoPlayer* player, int frames)
{
    auto found = uncountedFrames().find(player);
    if (found == uncountedFrames().end()) {
        found = uncountedFrames().insert(player, 0);
        QObject::connect(player, &QObject::destroyed, [player] { uncountedFrames().remove(player); });
    }
    *found += frames;
}

} // namespace

VideoRenderItem::VideoRenderItem(QQuickItem* parent) : QQuickFramebufferObject(parent)
{
    // A parent given here put the item in its window before our itemChange() could see it.
    followWindow(window());
    if (qEnvironmentVariableIntValue("VISTREL_PLAYER_STATS") == 1) {
        statsTimer_ = new QTimer(this);
        statsTimer_->setInterval(1000);
        connect(statsTimer_, &QTimer::timeout, this, &VideoRenderItem::printStats);
        statsTimer_->start();
    }
}

VideoRenderItem::~VideoRenderItem()
{
    if (VideoRenderItemPacer* pacer = window_ ? VideoRenderItemPacer::existing(*window_) : nullptr) {
        pacer->remove(this);
    }
    setPlayer(nullptr);
}

QQuickFramebufferObject::Renderer* VideoRenderItem::createRenderer() const
{
    return new VideoRenderItemRenderer(const_cast<VideoRenderItem*>(this));
}

void VideoRenderItem::setNearestOnPixelGrid(bool nearest)
{
    if (nearest == nearestOnPixelGrid_) {
        return;
    }
    nearestOnPixelGrid_ = nearest;
    update();
    emit nearestOnPixelGridChanged();
}

void VideoRenderItem::setPlayer(VideoPlayer* player)
{
    if (player == player_) {
        return;
    }
    if (player_) {
        keepUncounted(player_, framesDrawn() - statsDrawn_);
    }
    statsDrawn_ = framesDrawn();
    if (player_) {
        for (const QMetaObject::Connection& connection : std::as_const(playerConnections_)) {
            disconnect(connection);
        }
        playerConnections_.clear();
        if (holders().value(player_) == this) {
            holders().remove(player_);
        }
        if (pausedWhileHidden_) {
            player_->play();
            pausedWhileHidden_ = false;
        }
    }
    player_ = player;
    handedOver_->storeRelaxed(0);
    if (player) {
        if (const QPointer<VideoRenderItem> previous = holders().value(player);
            previous && previous != this) {
            previous->setPlayer(nullptr);
            previous->handedOver_->storeRelaxed(previous->window() && previous->window() != window() ? 2 : 1);
        }
        holders().insert(player, this);
        playerConnections_ = {
            connect(player, &VideoPlayer::failed, this, &VideoRenderItem::failed),
            // A player starts its core when first used: the renderer attaches on the next frame.
            connect(player, &VideoPlayer::renderCoreCreated, this, &QQuickItem::update),
            // Whoever plays it while the window is hidden is paused again.
            connect(player, &VideoPlayer::pausedChanged, this, &VideoRenderItem::updateHiddenPause),
            connect(player, &QObject::destroyed, this,
                    [this, player] {
                        holders().remove(player);
                        playerConnections_.clear();
                        pausedWhileHidden_ = false;
                        update();
                        emit playerChanged();
                    }),
        };
        updateHiddenPause();
    }
    update();
    emit playerChanged();
}

void VideoRenderItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickFramebufferObject::itemChange(change, value);
    if (change == ItemSceneChange) {
        followWindow(value.window);
    } else if (change == ItemVisibleHasChanged) {
        updateHiddenPause();
    }
}

QSGNode* VideoRenderItem::updatePaintNode(QSGNode* node, UpdatePaintNodeData* data)
{
    auto* shown = static_cast<QSGSimpleTextureNode*>(QQuickFramebufferObject::updatePaintNode(node, data));
    // The base class says every framebuffer texture has alpha, but mpv's frames are opaque: so marked, the
    // clip is drawn without blending and what lies beneath it is not shaded at all (the depth test
    // rejects it), which is most of a software renderer's work under a large clip. The node deletes its
    // texture itself, this one too.
    QSGTexture* const texture = shown ? shown->texture() : nullptr;
    if (texture && texture->hasAlphaChannel()) {
        auto* native = texture->nativeInterface<QNativeInterface::QSGOpenGLTexture>();
        shown->setTexture(QNativeInterface::QSGOpenGLTexture::fromNative(native->nativeTexture(), window(),
                                                                         texture->textureSize()));
        delete texture;
    }
    if (shown) {
        textureSize_ = shown->texture()->textureSize();
        texelForPixel_ = showsTexelForPixel();
        // Sampled where texels fall on pixels' centres, the nearest texel is what linear filtering gives, for
        // one read a pixel instead of four: a software renderer spends much of a frame on those reads.
        shown->setFiltering(smooth() && !texelForPixel_ ? QSGTexture::Linear : QSGTexture::Nearest);
        // The cover is the texture node's only child.
        QSGNode* cover = shown->firstChild();
        if (cover_.isValid()) {
            auto* rect = static_cast<QSGSimpleRectNode*>(cover);
            if (!rect) {
                rect = new QSGSimpleRectNode;
                rect->setFlag(QSGNode::OwnedByParent);
                shown->appendChildNode(rect);
            }
            rect->setRect(shown->rect());
            rect->setColor(cover_);
        } else if (cover) {
            shown->removeChildNode(cover);
            delete cover;
        }
    }
    return shown;
}

bool VideoRenderItem::showsTexelForPixel() const
{
    if (!nearestOnPixelGrid_ || !window_ || textureSize_.isEmpty()) {
        return false;
    }
    // Off by less than this, a texel's linear weights round to the nearest texel's alone.
    constexpr qreal tolerance = 1.0 / 512;
    const qreal ratio = window_->effectiveDevicePixelRatio();
    const QPointF origin = mapToScene(QPointF(0, 0)) * ratio;
    const QPointF across = mapToScene(QPointF(width(), 0)) * ratio - origin;
    const QPointF down = mapToScene(QPointF(0, height())) * ratio - origin;
    const QPointF far = mapToScene(QPointF(width(), height())) * ratio - origin;
    const auto near = [](qreal value, qreal expected) { return std::abs(value - expected) < tolerance; };
    return near(origin.x(), std::round(origin.x())) && near(origin.y(), std::round(origin.y())) &&
           near(across.x(), textureSize_.width()) && near(across.y(), 0) && near(down.x(), 0) &&
           near(down.y(), textureSize_.height()) && near(far.x(), across.x()) && near(far.y(), down.y());
}

void VideoRenderItem::followPixelGrid()
{
    // A parent moved or scaled without this item: its node is drawn again with the filtering that fits.
    if (showsTexelForPixel() != texelForPixel_) {
        update();
    }
}

void VideoRenderItem::setCover(const QColor& cover)
{
    if (cover == cover_) {
        return;
    }
    cover_ = cover;
    update();
}

void VideoRenderItem::followWindow(QQuickWindow* window)
{
    disconnect(windowConnection_);
    disconnect(animatingConnection_);
    if (VideoRenderItemPacer* pacer =
            window_ && window_ != window ? VideoRenderItemPacer::existing(*window_) : nullptr) {
        pacer->remove(this);
    }
    window_ = window;
    if (window) {
        windowConnection_ =
            connect(window, &QWindow::visibilityChanged, this, &VideoRenderItem::updateHiddenPause);
        // Before each frame's sync, when every item has its place for that frame.
        animatingConnection_ =
            connect(window, &QQuickWindow::afterAnimating, this, &VideoRenderItem::followPixelGrid);
    }
    updateHiddenPause();
}

void VideoRenderItem::updateHiddenPause()
{
    if (!player_) {
        return;
    }
    const bool hidden = !isVisible() || !window_ || window_->visibility() == QWindow::Hidden ||
                        window_->visibility() == QWindow::Minimized;
    if (hidden && !player_->isPaused()) {
        player_->pause();
        pausedWhileHidden_ = true;
    } else if (!hidden && pausedWhileHidden_) {
        pausedWhileHidden_ = false;
        player_->play();
    }
}

void VideoRenderItem::frameReady()
{
    // A frame that came on its way as another item took the player: that item draws it. An item whose
    // player went away still draws once more, to clear.
    if (!player_ && handedOver_->loadRelaxed()) {
        return;
    }
    if (window_) {
        VideoRenderItemPacer::of(*window_).frameArrived(this);
    } else {
        update();
    }
}

std::optional<QString> VideoRenderItem::statsLine() const
{
    if (!player_ || !player_->renderCore()) {
        return std::nullopt;
    }
    // The frame mpv has decoded to (it starts again at each loop): it stands still while nothing decodes.
    int64_t frame = 0;
    mpv_get_property(player_->renderCore(), "estimated-frame-number", MPV_FORMAT_INT64, &frame);
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return QStringLiteral("[PlayerStats] player=%1 frames=%2 paused=%3 drawn=%4 ms=%5")
        .arg(statsNumber(player_))
        .arg(frame)
        .arg(player_->isPaused() ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(framesDrawn() - statsDrawn_ + uncountedFrames().value(player_))
        .arg(now.count());
}

void VideoRenderItem::printStats()
{
    if (const std::optional<QString> line = statsLine()) {
        std::fprintf(stderr, "%s\n", qPrintable(*line));
        std::fflush(stderr);
        if (const auto found = uncountedFrames().find(player_); found != uncountedFrames().end()) {
            *found = 0;
        }
    }
    statsDrawn_ = framesDrawn();
}
