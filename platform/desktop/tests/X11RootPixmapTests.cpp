#include "DesktopPictureError.h"
#include "X11RootPixmap.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

namespace {

// Reads the root window's published picture back from the X server the tests run on.
class RootReader {
public:
    RootReader() : connection_(xcb_connect(nullptr, nullptr), &xcb_disconnect)
    {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_.get())).data;
    }

    QSize size() const { return {root_->width_in_pixels, root_->height_in_pixels}; }

    xcb_pixmap_t property(const char* name) const
    {
        xcb_connection_t* c = connection_.get();
        auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        auto* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, root_->root, atom->atom, XCB_ATOM_PIXMAP, 0, 1), nullptr);
        const xcb_pixmap_t value = reply && xcb_get_property_value_length(reply) == 4
                                       ? *static_cast<xcb_pixmap_t*>(xcb_get_property_value(reply))
                                       : 0;
        free(reply);
        free(atom);
        return value;
    }

    // The pixel at `point` of a pixmap, as 0xRRGGBB; nothing when the pixmap does not exist.
    std::optional<quint32> pixel(xcb_pixmap_t pixmap, QPoint point) const
    {
        xcb_connection_t* c = connection_.get();
        xcb_generic_error_t* error = nullptr;
        auto* reply = xcb_get_image_reply(c,
                                          xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap,
                                                        int16_t(point.x()), int16_t(point.y()), 1, 1, ~0u),
                                          &error);
        free(error);
        if (!reply) {
            return std::nullopt;
        }
        const quint32 value = *reinterpret_cast<const quint32*>(xcb_get_image_data(reply)) & 0xffffff;
        free(reply);
        return value;
    }

private:
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection_;
    xcb_screen_t* root_ = nullptr;
};

QString solidImage(const QTemporaryDir& folder, const QString& name, QColor colour, QSize size = {64, 32})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString file = folder.filePath(name);
    image.save(file, "PNG");
    return file;
}

} // namespace

TEST(X11RootPixmapTests, EachScreensPictureFillsItsFrameOfThePublishedRootPixmap)
{
    QTemporaryDir folder;
    RootReader reader;
    const QSize root = reader.size();
    const DesktopScreen left{"left", QRect(0, 0, root.width() / 2, root.height())};
    const DesktopScreen right{"right",
                              QRect(root.width() / 2, 0, root.width() - root.width() / 2, root.height())};
    X11RootPixmap setter;

    setter.setDesktopImageURL(solidImage(folder, "red.png", Qt::red), left);
    const xcb_pixmap_t first = reader.property("_XROOTPMAP_ID");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(reader.property("ESETROOT_PMAP_ID"), first);
    EXPECT_EQ(reader.pixel(first, {0, 0}), 0xff0000u);
    EXPECT_EQ(reader.pixel(first, left.frame.bottomRight()), 0xff0000u)
        << "a wide picture covers a tall frame";
    EXPECT_EQ(reader.pixel(first, right.frame.center()), 0x000000u);

    setter.setDesktopImageURL(solidImage(folder, "blue.png", Qt::blue, {8, 300}), right);
    const xcb_pixmap_t second = reader.property("_XROOTPMAP_ID");
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(reader.pixel(second, left.frame.center()), 0xff0000u) << "the other screen keeps its picture";
    EXPECT_EQ(reader.pixel(second, right.frame.topLeft()), 0x0000ffu);
    EXPECT_EQ(reader.pixel(second, right.frame.bottomRight()), 0x0000ffu);
    EXPECT_EQ(reader.pixel(first, {0, 0}), std::nullopt) << "the replaced pixmap is freed";

    EXPECT_THROW(setter.setDesktopImageURL(folder.filePath("missing.png"), left), DesktopPictureError);
    EXPECT_EQ(reader.property("_XROOTPMAP_ID"), second) << "a failed picture publishes nothing";
    EXPECT_EQ(reader.pixel(second, left.frame.center()), 0xff0000u);
}

TEST(X11RootPixmapTests, AnUnreadableImageOrDisplayIsAnError)
{
    QTemporaryDir folder;
    const QString text = folder.filePath("not-an-image.png");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain text");
    file.close();

    const struct {
        QString image;
        QByteArray display;
        DesktopPictureError::Code code;
    } cases[] = {
        {text, {}, DesktopPictureError::Code::unreadableImage},
        {folder.filePath("missing.png"), {}, DesktopPictureError::Code::unreadableImage},
        {solidImage(folder, "ok.png", Qt::green), ":987", DesktopPictureError::Code::displayUnavailable},
    };
    for (const auto& c : cases) {
        try {
            X11RootPixmap(c.display).setDesktopImageURL(c.image, {"any", QRect()});
            ADD_FAILURE() << "nothing thrown for " << c.image.toStdString();
        } catch (const DesktopPictureError& error) {
            EXPECT_EQ(error.errorCode(), c.code) << c.image.toStdString();
        }
    }
}
