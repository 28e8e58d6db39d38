#include "VisualEffectController.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <cmath>
#include <cstring>
#include <xcb/xcb.h>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
}

xcb_connection_t* x11()
{
    auto* application = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return application ? application->connection() : nullptr;
}

constexpr const char* blurRegionAtom = "_KDE_NET_WM_BLUR_BEHIND_REGION";

} // namespace

VisualEffectController::Material VisualEffectController::materialFor(int material)
{
    struct Entry {
        int raw;
        Material material;
    };
    // Radius, then the light and the dark tint.
    static const Entry table[] = {
        {3, {30, QColor(236, 236, 236, 200), QColor(40, 40, 40, 200)}},
        {5, {40, QColor(246, 246, 246, 210), QColor(30, 30, 30, 210)}},
        {7, {40, QColor(240, 240, 240, 190), QColor(36, 36, 36, 190)}},
        {12, {20, QColor(236, 236, 236, 235), QColor(30, 30, 30, 235)}},
        {13, {50, QColor(30, 30, 30, 170), QColor(20, 20, 20, 190)}},
        {18, {30, QColor(255, 255, 255, 220), QColor(24, 24, 24, 220)}},
        {21, {24, QColor(228, 228, 228, 230), QColor(22, 22, 22, 230)}},
        {25, {36, QColor(250, 250, 250, 150), QColor(28, 28, 28, 160)}},
        {26, {48, QColor(255, 255, 255, 110), QColor(0, 0, 0, 120)}},
    };
    for (const Entry& entry : table) {
        if (entry.raw == material) {
            return entry.material;
        }
    }
    return table[3].material;
}

VisualEffectController::VisualEffectController(QObject* parent) : QObject(parent) {}

void VisualEffectController::setWindow(QWindow* window)
{
    if (window_ == window) {
        return;
    }
    window_ = window;
    emit windowChanged();
    applyBehindWindow();
    followFrames();
}

void VisualEffectController::setView(QQuickItem* view)
{
    if (view_ != view) {
        view_ = view;
        emit viewChanged();
        readBackdropRect();
    }
}

void VisualEffectController::setBackdrop(QQuickItem* backdrop)
{
    if (backdrop_ != backdrop) {
        backdrop_ = backdrop;
        emit backdropChanged();
        readBackdropRect();
    }
}

void VisualEffectController::followFrames()
{
    disconnect(frames_);
    // Read before the frame is synchronised with the renderer, so the frame that moves the view draws the
    // backdrop under its new place.
    if (auto* quickWindow = qobject_cast<QQuickWindow*>(window_.data())) {
        frames_ = connect(quickWindow, &QQuickWindow::afterAnimating, this,
                          &VisualEffectController::readBackdropRect);
    }
    readBackdropRect();
}

void VisualEffectController::readBackdropRect()
{
    const QRectF rect =
        view_ && backdrop_ ? view_->mapRectToItem(backdrop_, QRectF(QPointF(0, 0), view_->size())) : QRectF();
    if (rect != backdropRect_) {
        backdropRect_ = rect;
        emit backdropRectChanged();
    }
}

void VisualEffectController::setWindowActive(bool active)
{
    if (windowActive_ != active) {
        windowActive_ = active;
        emit applied();
    }
}

void VisualEffectController::setDark(bool dark)
{
    if (dark_ != dark) {
        dark_ = dark;
        emit applied();
    }
}

void VisualEffectController::update(int material, int blendingMode, int materialState, bool emphasized)
{
    material_ = material;
    blendingMode_ = blendingMode;
    materialState_ = materialState;
    emphasized_ = emphasized;
    applyBehindWindow();
    emit applied();
}

bool VisualEffectController::isActive() const
{
    return materialState_ == active || (materialState_ == followsWindowActiveState && windowActive_);
}

qreal VisualEffectController::blurRadius() const
{
    return materialFor(material_).blurRadius;
}

int VisualEffectController::blurLevel() const
{
    // A block's own average, the tent and the filtering between texels give a deviation of 0.87 texels.
    const qreal texel = blurRadius() / 3 / 0.87;
    return texel > 2 ? std::max(0, int(std::lround(std::log2(texel / 2)))) : 0;
}

QColor VisualEffectController::tintColor() const
{
    const Material material = materialFor(material_);
    QColor tint = dark_ ? material.darkTint : material.lightTint;
    // Emphasis deepens the tint; without blur the tint is all there is, so it is opaque.
    if (emphasized_) {
        tint.setAlpha(std::min(255, tint.alpha() + 30));
    }
    if (!showsBlur() && !blursBehindWindow()) {
        tint.setAlpha(255);
    }
    return tint;
}

bool VisualEffectController::showsBlur() const
{
    return blendingMode_ == withinWindow && isActive();
}

bool VisualEffectController::blursBehindWindow() const
{
    return blendingMode_ == behindWindow && isActive() && blurBehindSupported();
}

bool VisualEffectController::blurBehindSupported()
{
    xcb_connection_t* connection = x11();
    if (!connection) {
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t supported = atom(connection, "_NET_SUPPORTED");
    const xcb_atom_t wanted = atom(connection, blurRegionAtom);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, screen->root, supported, XCB_ATOM_ATOM, 0, 4096),
        nullptr);
    bool found = false;
    if (reply) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
        found = wanted != XCB_ATOM_NONE && std::find(atoms, atoms + count, wanted) != atoms + count;
        free(reply);
    }
    return found;
}

void VisualEffectController::applyBehindWindow()
{
    xcb_connection_t* connection = x11();
    if (!connection || !window_ || !blursBehindWindow()) {
        return;
    }
    // The whole window: the view fills it when it blends behind.
    const uint32_t region[4] = {0, 0, uint32_t(window_->width()), uint32_t(window_->height())};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window_->winId()),
                        atom(connection, blurRegionAtom), XCB_ATOM_CARDINAL, 32, 4, region);
    xcb_flush(connection);
}
