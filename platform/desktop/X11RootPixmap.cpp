/*
 * Draws the picture into an image of the whole root window, uploads that image to a new server
 * pixmap and makes it the root's background. The image is kept between calls, so setting one
 * screen leaves the others as they were drawn. The pixel format is checked before drawing because
 * the image's rows are sent to the server unconverted. Requests are queued without waiting for
 * their results, and a round trip at the end collects their errors.
 */
#include "X11RootPixmap.h"

#include "DesktopPictureError.h"

#include <QPainter>
#include <memory>
#include <xcb/xcb.h>

namespace {

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

[[noreturn]] void failDisplay(const QString& message)
{
    throw DesktopPictureError(DesktopPictureError::Code::displayUnavailable, message);
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    // Replies are allocated with malloc by xcb, hence `free` as the deleter. The 0 asks the server
    // to create the atom if it does not exist yet.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name),
                              nullptr),
        &free);
    if (!reply) {
        failDisplay(QStringLiteral("The X server did not answer"));
    }
    return reply->atom;
}

// The pixmap a root property names, or 0.
xcb_pixmap_t pixmapProperty(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t property)
{
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, property, XCB_ATOM_PIXMAP, 0, 1), nullptr),
        &free);
    // A property that is absent or of another type comes back as a reply with a different type,
    // not as an error, so the type, format and length are checked before the value is read.
    if (!reply || reply->type != XCB_ATOM_PIXMAP || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < 4) {
        return 0;
    }
    return *static_cast<xcb_pixmap_t*>(xcb_get_property_value(reply.get()));
}

// Whether the root's pixels take 32 bits as 0x00RRGGBB in little-endian order, which is QImage's RGB32.
bool matchesRgb32(const xcb_setup_t* setup, const xcb_screen_t* screen)
{
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
        return false;
    }
    // Depth and storage size differ: a root of depth 24 passes if its pixels are stored in 32
    // bits, but not if they are packed into 24.
    bool thirtyTwoBits = false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats)) {
        if (formats.data->depth == screen->root_depth) {
            thirtyTwoBits = formats.data->bits_per_pixel == 32;
        }
    }
    // The colour masks belong to the root's visual, which is listed under one of the screen's
    // depths.
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen->root_visual) {
                return thirtyTwoBits && visuals.data->red_mask == 0xff0000 &&
                       visuals.data->green_mask == 0xff00 && visuals.data->blue_mask == 0xff;
            }
        }
    }
    return false;
}

// The picture scaled to cover `target`, centred, the overflow cut off.
void drawFilling(QImage& canvas, const QImage& picture, const QRect& target)
{
    // A 4000x3000 picture on a 1920x1080 target becomes 1920x1440 and is placed 180 pixels above
    // the target's top; the clip cuts off what sticks out.
    const QSize covering = picture.size().scaled(target.size(), Qt::KeepAspectRatioByExpanding);
    const QRect placed(target.x() + (target.width() - covering.width()) / 2,
                       target.y() + (target.height() - covering.height()) / 2, covering.width(),
                       covering.height());
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(target);
    painter.drawImage(placed, picture);
}

} // namespace

void X11RootPixmap::setDesktopImageURL(const QString& imageFile, const DesktopScreen& screen)
{
    // Read before connecting, so an unreadable file leaves the display untouched.
    const QImage picture(imageFile);
    if (picture.isNull()) {
        throw DesktopPictureError(DesktopPictureError::Code::unreadableImage,
                                  QStringLiteral("Cannot read the image %1").arg(imageFile));
    }
    int screenNumber = 0;
    // `xcb_connect` returns an object even when it fails, and that too must be disconnected; the
    // smart pointer does so on every way out.
    Connection connection(
        xcb_connect(displayName_.isEmpty() ? nullptr : displayName_.constData(), &screenNumber),
        &xcb_disconnect);
    if (xcb_connection_has_error(connection.get())) {
        failDisplay(QStringLiteral("Cannot open the X display"));
    }
    xcb_connection_t* c = connection.get();
    const xcb_setup_t* setup = xcb_get_setup(c);
    auto roots = xcb_setup_roots_iterator(setup);
    // Steps to the screen that the display name selected.
    for (int i = 0; i < screenNumber && roots.rem; ++i) {
        xcb_screen_next(&roots);
    }
    if (!roots.rem) {
        failDisplay(QStringLiteral("The X display has no screen %1").arg(screenNumber));
    }
    const xcb_screen_t* root = roots.data;
    if (!matchesRgb32(setup, root)) {
        throw DesktopPictureError(DesktopPictureError::Code::unsupportedScreen,
                                  QStringLiteral("The root window's pixel format is not supported"));
    }

    const QSize rootSize(root->width_in_pixels, root->height_in_pixels);
    // The first call and a changed root size both start from black, which drops the pictures drawn
    // for other screens.
    if (composite_.size() != rootSize) {
        composite_ = QImage(rootSize, QImage::Format_RGB32);
        composite_.fill(Qt::black);
    }
    // An empty frame stands for the whole root.
    const QRect target = screen.frame.isEmpty() ? QRect(QPoint(), rootSize) : screen.frame;
    drawFilling(composite_, picture, target.intersected(QRect(QPoint(), rootSize)));

    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, root->root_depth, pixmap, root->root, uint16_t(rootSize.width()),
                      uint16_t(rootSize.height()));
    const xcb_gcontext_t context = xcb_generate_id(c);
    xcb_create_gc(c, context, pixmap, 0, nullptr);
    // Rows go up in strips that fit one request.
    const qsizetype rowBytes = composite_.bytesPerLine();
    // The maximum length is counted in units of four bytes, and 64 bytes are left for the
    // request's header. With 65535 units and a width of 1920, that is 262076 / 7680, so 34 rows a
    // strip. At least one row is sent, or the loop would not advance.
    const int rowsPerStrip = std::max<int>(1, int((xcb_get_maximum_request_length(c) * 4 - 64) / rowBytes));
    for (int y = 0; y < rootSize.height(); y += rowsPerStrip) {
        const int rows = std::min(rowsPerStrip, rootSize.height() - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, context, uint16_t(rootSize.width()),
                      uint16_t(rows), 0, int16_t(y), 0, root->root_depth, uint32_t(rows * rowBytes),
                      composite_.constScanLine(y));
    }
    // Freed explicitly, since the close-down mode set below would retain it along with the pixmap.
    xcb_free_gc(c, context);

    const xcb_atom_t rootPixmap = atom(c, "_XROOTPMAP_ID");
    const xcb_atom_t setRootPixmap = atom(c, "ESETROOT_PMAP_ID");
    // The pixmap published before was kept alive by the client that made it; ending that client
    // frees it, as every root-picture setter does.
    const xcb_pixmap_t previous = pixmapProperty(c, root->root, setRootPixmap);
    // The old client is ended only if both properties name the same pixmap.
    if (previous != 0 && previous == pixmapProperty(c, root->root, rootPixmap)) {
        xcb_kill_client(c, previous);
    }
    for (const xcb_atom_t property : {rootPixmap, setRootPixmap}) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root->root, property, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    }
    const uint32_t background = pixmap;
    xcb_change_window_attributes(c, root->root, XCB_CW_BACK_PIXMAP, &background);
    // Zero width and height reach to the window's edges, so the whole root is repainted with the
    // new background.
    xcb_clear_area(c, 0, root->root, 0, 0, 0, 0);
    // Without this the server would free the pixmap as soon as the connection closes on return.
    xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);

    // One round trip, then any error the server sent for the requests above.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        // Response type 0 marks an error. Its code is copied out because the event is freed before
        // the throw.
        const bool isError = event->response_type == 0;
        const int code = isError ? reinterpret_cast<xcb_generic_error_t*>(event)->error_code : 0;
        free(event);
        if (isError) {
            failDisplay(QStringLiteral("The X server refused the root picture (error %1)").arg(code));
        }
    }
    if (xcb_connection_has_error(c)) {
        failDisplay(QStringLiteral("The X display closed the connection"));
    }
}
