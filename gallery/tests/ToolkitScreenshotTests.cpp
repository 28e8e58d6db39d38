#include "GalleryShot.h"
#include "SystemColors.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// A colour with alpha as it shows over `background`.
QColor over(const QColor& color, const QColor& background)
{
    const double a = color.alphaF();
    const auto mix = [a](double top, double bottom) {
        return int(std::round((top * a + bottom * (1 - a)) * 255));
    };
    return QColor(mix(color.redF(), background.redF()), mix(color.greenF(), background.greenF()),
                  mix(color.blueF(), background.blueF()));
}

bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string text(const QColor& color)
{
    return color.name().toStdString();
}

// The variance of the luminance over a rectangle.
double variance(const QImage& image, const QRect& rect)
{
    double sum = 0;
    double squares = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const double value = qGray(image.pixel(x, y));
            sum += value;
            squares += value * value;
        }
    }
    const double count = double(rect.width()) * rect.height();
    return squares / count - (sum / count) * (sum / count);
}

} // namespace

TEST(ToolkitScreenshots, PaletteSwatchesShowTheComputedColours)
{
    for (const bool dark : {false, true}) {
        const QImage shot = shoot(
            QStringLiteral("palette"),
            dark ? QStringLiteral("toolkit-palette-dark") : QStringLiteral("toolkit-palette-light"), dark);
        ASSERT_EQ(shot.size(), QSize(800, 300));
        const QColor background(dark ? "#1e1e1e" : "#ffffff");
        const PaletteColors colors =
            PaletteColors::forAppearance(dark ? Appearance::Name::darkAqua : Appearance::Name::aqua);
        const QList<QColor> members{
            colors.label,        colors.secondaryLabel,   colors.controlAccent, colors.blendedLabel,
            colors.brightAccent, colors.brightRed,        colors.deepAccent,    colors.subtleFill,
            colors.midLabel,     colors.midSecondaryLabel};
        EXPECT_TRUE(near(shot.pixelColor(5, 5), background));
        for (int i = 0; i < members.size(); ++i) {
            const QPoint centre(20 + (i % 5) * 156 + 60, 20 + (i / 5) * 110 + 30);
            const QColor expected = over(members[i], background);
            EXPECT_TRUE(near(shot.pixelColor(centre), expected))
                << (dark ? "dark " : "light ") << i << ": " << text(shot.pixelColor(centre)) << " not "
                << text(expected);
        }
        // The gradient's ends are the palette's colours of this appearance; its middle is eased between.
        EXPECT_TRUE(near(shot.pixelColor(21, 260), colors.controlAccent, 6))
            << text(shot.pixelColor(21, 260));
        EXPECT_TRUE(near(shot.pixelColor(762, 260), colors.brightRed, 6)) << text(shot.pixelColor(762, 260));
        const QColor middle = shot.pixelColor(392, 260);
        EXPECT_FALSE(near(middle, colors.controlAccent, 20) || near(middle, colors.brightRed, 20))
            << text(middle);
    }
}

TEST(ToolkitScreenshots, EffectsDrawWhereTheyShould)
{
    const QImage shot = shoot(QStringLiteral("effects"), QStringLiteral("toolkit-effects"));
    ASSERT_EQ(shot.size(), QSize(1360, 180));
    const QColor white(Qt::white);
    const auto isRed = [](const QColor& c) { return c.red() > 200 && c.green() < 90 && c.blue() < 90; };
    // A centred 8 px stroke reaches 4 px beyond the edge; one inside stays within it.
    EXPECT_TRUE(isRed(shot.pixelColor(120, 38))) << text(shot.pixelColor(120, 38));
    EXPECT_TRUE(near(shot.pixelColor(340, 38), white)) << text(shot.pixelColor(340, 38));
    EXPECT_TRUE(isRed(shot.pixelColor(340, 42))) << text(shot.pixelColor(340, 42));
    EXPECT_TRUE(near(shot.pixelColor(120, 90), QColor("#c0c0c0")));
    // The inner shadow is a ring along the edge; the middle keeps the shape's grey.
    const QColor ring = shot.pixelColor(560, 43);
    EXPECT_GT(ring.blue(), ring.red() + 40) << text(ring);
    EXPECT_TRUE(near(shot.pixelColor(560, 90), QColor("#c0c0c0"))) << text(shot.pixelColor(560, 90));
    // The outer shadow shows outside only: nothing over the shape itself.
    EXPECT_TRUE(near(shot.pixelColor(780, 90), white)) << text(shot.pixelColor(780, 90));
    EXPECT_LT(shot.pixelColor(780, 143).red(), 235) << text(shot.pixelColor(780, 143));
    EXPECT_TRUE(near(shot.pixelColor(780, 178), white, 6));
    // Radius 0: no shadow anywhere, though the shadow is offset.
    for (const QPoint p : {QPoint(1000, 90), QPoint(1000, 142), QPoint(1082, 90), QPoint(1083, 143)}) {
        EXPECT_TRUE(near(shot.pixelColor(p), white))
            << p.x() << "," << p.y() << " " << text(shot.pixelColor(p));
    }
}

TEST(ToolkitScreenshots, MaterialsBlurTheStripesBehindThem)
{
    for (const bool dark : {false, true}) {
        const QImage shot =
            shoot(QStringLiteral("materials"),
                  dark ? QStringLiteral("toolkit-materials-dark") : QStringLiteral("toolkit-materials-light"),
                  dark);
        ASSERT_EQ(shot.size(), QSize(760, 240));
        const double outside = variance(shot, QRect(50, 200, 180, 30));
        EXPECT_GT(outside, 3000) << "the stripes show outside";
        for (int i = 0; i < 3; ++i) {
            // The upper part of each material, clear of its label: stripes much finer than the blur
            // come out as their even average, with no beat of lighter and darker bands across it.
            const double inside = variance(shot, QRect(50 + i * 240, 66, 180, 24));
            EXPECT_LT(inside, outside / 1000)
                << (dark ? "dark " : "light ") << i << ": " << inside << " vs " << outside;
        }
    }
}

TEST(ToolkitScreenshots, BackgroundCornersAreSquareUntilNamed)
{
    const QImage shot = shoot(QStringLiteral("backgrounds"), QStringLiteral("toolkit-backgrounds"));
    ASSERT_EQ(shot.size(), QSize(560, 140));
    const QColor accent = PaletteColors::forAppearance(Appearance::Name::aqua).controlAccent;
    const QColor white(Qt::white);
    EXPECT_TRUE(near(shot.pixelColor(21, 21), accent)) << text(shot.pixelColor(21, 21));
    EXPECT_TRUE(near(shot.pixelColor(201, 21), white)) << text(shot.pixelColor(201, 21));
    EXPECT_TRUE(near(shot.pixelColor(381, 21), white)) << text(shot.pixelColor(381, 21));
    for (const int x : {100, 280, 460}) {
        EXPECT_TRUE(near(shot.pixelColor(x, 70), accent)) << x;
    }
}

TEST(ToolkitScreenshots, InteractionPageShowsTheButton)
{
    const QImage shot = shoot(QStringLiteral("interaction"), QStringLiteral("toolkit-interaction"));
    ASSERT_EQ(shot.size(), QSize(280, 160));
    EXPECT_TRUE(near(shot.pixelColor(60, 60), QColor("#a0a0a0"))) << text(shot.pixelColor(60, 60));
}

TEST(ToolkitScreenshots, AlertShowsTheErrorInAModalDialog)
{
    const QImage shot = shoot(QStringLiteral("alert"), QStringLiteral("toolkit-alert"));
    ASSERT_EQ(shot.size(), QSize(480, 240));
    // The modal dialog dims the white window around it and shows the message in its middle.
    EXPECT_LT(qGray(shot.pixel(5, 5)), 250) << text(shot.pixelColor(5, 5));
    int dark = 0;
    for (int y = 85; y < 125; ++y) {
        for (int x = 55; x < 430; ++x) {
            dark += qGray(shot.pixel(x, y)) < 100;
        }
    }
    EXPECT_GT(dark, 300) << "the message's text";
}

TEST(ToolkitScreenshots, BlurTransitionBlursTheViewOnItsWay)
{
    const QImage shot = shoot(QStringLiteral("transitions"), QStringLiteral("toolkit-transitions"));
    ASSERT_EQ(shot.size(), QSize(540, 180));
    // The same bars, still at the left and entering at the right: 2 px outside the outer edge, the gap's
    // edge and the lower edge the still ones leave white, the entering ones are grey; inside, both are black.
    for (const int offset : {0, 260}) {
        const bool entering = offset > 0;
        for (const QPoint p :
             {QPoint(38 + offset, 90), QPoint(132 + offset, 90), QPoint(120 + offset, 141)}) {
            const int grey = qGray(shot.pixel(p));
            EXPECT_TRUE(entering ? grey < 245 && grey > 20 : grey > 250)
                << (entering ? "entering " : "still ") << p.x() << "," << p.y() << " " << grey;
        }
        EXPECT_LT(qGray(shot.pixel(85 + offset, 90)), 20) << entering;
    }
}

TEST(NavigationScreenshots, AStackHeldHalfWayThroughAPush)
{
    const QImage shot = shoot(QStringLiteral("stack"), QStringLiteral("gallery-stack-push50"), false,
                              {QStringLiteral("--push"), QStringLiteral("Playlists"), QStringLiteral("--at"),
                               QStringLiteral("0.5")});
    ASSERT_EQ(shot.size(), QSize(720, 420));
    // The incoming page's edge at 0.315 of the width; the covered page darker than the incoming one.
    const QColor incoming = shot.pixelColor(600, 300);
    EXPECT_TRUE(near(shot.pixelColor(232, 300), incoming)) << text(shot.pixelColor(232, 300));
    EXPECT_FALSE(near(shot.pixelColor(222, 300), incoming, 20)) << text(shot.pixelColor(222, 300));
}

TEST(NavigationScreenshots, SplitColumnsSheetsAndToolbar)
{
    const QImage split = shoot(QStringLiteral("split"), QStringLiteral("gallery-split"));
    EXPECT_FALSE(near(split.pixelColor(100, 300), split.pixelColor(300, 300), 20));
    EXPECT_FALSE(near(split.pixelColor(300, 300), split.pixelColor(600, 300), 20));

    const QImage sheets = shoot(QStringLiteral("sheets"), QStringLiteral("gallery-sheets"), false,
                                {QStringLiteral("--sheet"), QStringLiteral("Welcome")});
    // A 360 × 240 sheet, top-centred, over the dimmed page.
    EXPECT_FALSE(near(sheets.pixelColor(360, 200), sheets.pixelColor(100, 200), 20));
    EXPECT_TRUE(near(sheets.pixelColor(100, 200), sheets.pixelColor(620, 200)));

    for (const bool dark : {false, true}) {
        const QImage toolbar =
            shoot(QStringLiteral("toolbar"),
                  dark ? QStringLiteral("gallery-toolbar-dark") : QStringLiteral("gallery-toolbar"), dark,
                  {QStringLiteral("--push"), QStringLiteral("Aurora")});
        const int bar = qGray(toolbar.pixel(360, 20));
        EXPECT_TRUE(dark ? bar < 100 : bar > 150) << text(toolbar.pixelColor(360, 20));
    }
}

TEST(ToolkitScreenshots, TheNoticeCardFollowsTheAppearance)
{
    for (const bool dark : {false, true}) {
        const QImage shot =
            shoot(QStringLiteral("notice"),
                  dark ? QStringLiteral("notice-card-dark") : QStringLiteral("notice-card-light"), dark);
        ASSERT_EQ(shot.size(), QSize(640, 560));
        const PaletteColors colors =
            PaletteColors::forAppearance(dark ? Appearance::Name::darkAqua : Appearance::Name::aqua);
        // Dimmed page, then the card's material, 340 wide and centred.
        const QColor dimmed = over(QColor(0, 0, 0, 102), QColor(dark ? "#1e1e1e" : "#ececec"));
        EXPECT_TRUE(near(shot.pixelColor(5, 540), dimmed)) << text(shot.pixelColor(5, 540));
        const QColor material =
            dark ? QColor::fromRgbF(0.16, 0.16, 0.17, 0.92) : QColor::fromRgbF(0.96, 0.96, 0.96, 0.92);
        EXPECT_TRUE(near(shot.pixelColor(160, 440), over(material, dimmed), 6))
            << text(shot.pixelColor(160, 440));
        EXPECT_TRUE(near(shot.pixelColor(148, 440), dimmed, 12)) << "the card starts at 150";
        // The action button in the accent colour.
        EXPECT_TRUE(near(shot.pixelColor(190, 378), colors.controlAccent, 6))
            << text(shot.pixelColor(190, 378));
    }
}
