#include "Appearance.h"
#include "HUDBarStyle.h"
#include "HUDLayout.h"
#include "HUDWindowFixture.h"
#include "VisualEffectController.h"

#include <QDir>
#include <QJsonDocument>
#include <QSaveFile>
#include <QtQml/qqmlextensionplugin.h>
#include <tuple>

Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_ViewsPlugin)

namespace {

const QString screenshots = QStringLiteral(VISTREL_SCREENSHOTS_DIR);

double grey(QRgb pixel)
{
    return qGreen(pixel) / 255.0;
}

class HUDScreenshotFixture : public HUDWindowFixture {
protected:
    HUDScreenshotFixture() { QDir().mkpath(screenshots); }
    ~HUDScreenshotFixture() override { Appearance::shared().forceDark(std::nullopt); }

    void startIndividual()
    {
        start(configuration(
                  DisplayMode::individual,
                  {{studioId, queue({"a", "b"})}, {deskId, queue({"c"})}, {builtInId, queue({"d"}, true)}}),
              {screen(QStringLiteral("DP-1"), QStringLiteral("Studio"), studioId),
               screen(QStringLiteral("DP-2"), QStringLiteral("Desk"), deskId, 1280),
               screen(QStringLiteral("eDP-1"), QStringLiteral("Built-in"), builtInId, 2560)});
    }

    // The window once nothing animates any more.
    static QImage settledGrab(QQuickWindow& window)
    {
        EXPECT_TRUE(waitUntilSettled(window));
        return window.grabWindow().convertToFormat(QImage::Format_RGB32);
    }

    // Saves the grab as NAME.png and the key rectangles as NAME.json.
    void save(const QImage& image, const QString& name, const QJsonObject& rectangles)
    {
        ASSERT_TRUE(image.save(screenshots + QLatin1Char('/') + name + QStringLiteral(".png")));
        QSaveFile json(screenshots + QLatin1Char('/') + name + QStringLiteral(".json"));
        ASSERT_TRUE(json.open(QIODevice::WriteOnly));
        json.write(QJsonDocument(rectangles).toJson());
        ASSERT_TRUE(json.commit());
    }

    // A rectangle of the grab of the main window.
    QRect inWindow(QQuickItem* target) const { return sceneRect(target).toAlignedRect(); }
};

using BarCase = std::tuple<const char*, const char*, const char*>; // look, appearance, state

class HUDBarScreenshotTest : public HUDScreenshotFixture, public ::testing::WithParamInterface<BarCase> {};

TEST_P(HUDBarScreenshotTest, Bar)
{
    const auto [look, appearance, state] = GetParam();
    const QString name = QStringLiteral("hud-%1-%2-%3")
                             .arg(QLatin1String(look), QLatin1String(appearance), QLatin1String(state));
    Appearance::shared().forceDark(QLatin1String(appearance) == QLatin1String("dark"));
    if (QLatin1String(state) == QLatin1String("individual")) {
        startIndividual();
    } else if (QLatin1String(state) == QLatin1String("mirrored")) {
        start(configuration(DisplayMode::mirrored, {}, queue({"a", "b"})),
              {screen(QStringLiteral("DP-1"), QStringLiteral("Studio"), studioId)});
    } else {
        start(configuration(DisplayMode::individual), {});
    }
    ASSERT_TRUE(open(QLatin1String(look)));
    const QImage image = settledGrab(*view_);
    save(image, name, HUDLayout::rectangles(*view_->rootObject()));

    QQuickItem* row = item(QStringLiteral("hudRow"));
    const QRect bar = inWindow(row);
    EXPECT_EQ(bar.height(), 54) << name.toStdString();
    EXPECT_GE(bar.left(), 30);
    EXPECT_LE(bar.right(), image.width() - 30);
    const int tabs = item(QStringLiteral("playerBar"))->property("count").toInt();
    EXPECT_EQ(tabs, QLatin1String(state) == QLatin1String("individual") ? 2
                    : QLatin1String(state) == QLatin1String("mirrored") ? 1
                                                                        : 0);
    if (QQuickItem* thumbnail = item(QStringLiteral("thumbnail"))) {
        EXPECT_NEAR(thumbnail->width(), 54.4, 0.01);
        EXPECT_EQ(thumbnail->height(), 34);
    }

    // The page colour under the bar, well away from it.
    const QRgb page = image.pixel(4, bar.center().y());
    // Inside the bar, right of the tabs: the page as the look shows it.
    const QPoint inside(inWindow(item(QStringLiteral("playerBar"))).right() + 2, bar.center().y());
    if (QLatin1String(look) == QLatin1String("glass")) {
        // A plain page blurred is the page, under the tint: white at 0.3 light, grey 0.1 at 0.35 dark.
        const bool dark = QLatin1String(appearance) == QLatin1String("dark");
        const double tint = dark ? 0.1 : 1.0;
        const double alpha = dark ? 0.35 : 0.3;
        EXPECT_NEAR(grey(image.pixel(inside)), grey(page) * (1 - alpha) + tint * alpha, 0.02)
            << name.toStdString();
    }
    if (QLatin1String(look) == QLatin1String("material")) {
        // The shadow darkens the page just below the bar, and nothing inside it: the bar's inside reads
        // the same by its bottom edge as at its middle height.
        const QRgb below = image.pixel(bar.center().x(), bar.bottom() + 4);
        EXPECT_LT(grey(below), grey(page) - 0.02) << name.toStdString();
        EXPECT_NEAR(grey(image.pixel(inside.x(), bar.bottom() - 2)),
                    grey(image.pixel(inside.x(), bar.top() + 4)), 0.02)
            << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, HUDBarScreenshotTest,
                         ::testing::Combine(::testing::Values("glass", "material"),
                                            ::testing::Values("dark", "light"),
                                            ::testing::Values("individual", "mirrored", "empty")),
                         [](const ::testing::TestParamInfo<BarCase>& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param) +
                                    "_" + std::get<2>(info.param);
                         });

class HUDItemPixelTest : public HUDScreenshotFixture {
protected:
    // The grey of the item's own background beside its symbol, and of the bar's background just next to
    // the item, in a grab with the item in `state`.
    std::pair<double, double> readItem(const QString& itemName, const char* state)
    {
        QQuickItem* target = item(itemName);
        target->setProperty(state, true);
        const QImage image = settledGrab(*view_);
        const QRect rect = inWindow(target);
        const QPoint inside(rect.left() + 3, rect.center().y());
        const QPoint beside(rect.left() + 3, rect.top() - 3);
        return {grey(image.pixel(inside)), grey(image.pixel(beside))};
    }
};

TEST_F(HUDItemPixelTest, GlassBlendsTheItemBackgroundOverTheBar)
{
    Appearance::shared().forceDark(true);
    startIndividual();
    ASSERT_TRUE(open(QStringLiteral("glass")));
    const auto [selected, darkBehind] = readItem(QStringLiteral("displayMenuButton"), "isSelected");
    EXPECT_NEAR(selected, darkBehind + 0.09, 0.02);
    // The button moves when the bar loses a tab; its background follows it.
    players_->setDisplayMode(DisplayMode::mirrored);
    const auto [moved, movedBehind] = readItem(QStringLiteral("displayMenuButton"), "isSelected");
    EXPECT_NEAR(moved, movedBehind + 0.09, 0.02) << "after the move";

    view_.reset();
    Appearance::shared().forceDark(false);
    ASSERT_TRUE(open(QStringLiteral("glass")));
    const auto [pressed, lightBehind] = readItem(QStringLiteral("playPauseButton"), "isPressed");
    EXPECT_NEAR(pressed, 0.25 * lightBehind + 0.75 * std::max(0.0, lightBehind - 0.12), 0.02);
}

// The material look lays the grey on the ultra-thin material, which tints the bar under the item.
TEST_F(HUDItemPixelTest, MaterialLaysTheGreyOnTheUltraThinMaterial)
{
    const VisualEffectController::Material material =
        VisualEffectController::materialFor(VisualEffectController::raw26);
    const auto onMaterial = [&](double bar, bool dark) {
        const QColor tint = dark ? material.darkTint : material.lightTint;
        return bar * (1 - tint.alphaF()) + tint.greenF() * tint.alphaF();
    };

    Appearance::shared().forceDark(true);
    startIndividual();
    ASSERT_TRUE(open(QStringLiteral("material")));
    const auto [selected, darkBehind] = readItem(QStringLiteral("displayMenuButton"), "isSelected");
    EXPECT_NEAR(selected, HUDBarStyle::composite(darkBehind, onMaterial(darkBehind, true), true, 0.2), 0.005);

    view_.reset();
    Appearance::shared().forceDark(false);
    ASSERT_TRUE(open(QStringLiteral("material")));
    const auto [pressed, lightBehind] = readItem(QStringLiteral("playPauseButton"), "isPressed");
    EXPECT_NEAR(pressed, HUDBarStyle::composite(lightBehind, onMaterial(lightBehind, false), false, 0.75),
                0.005);
}

class HUDPanelScreenshotTest : public HUDScreenshotFixture,
                               public ::testing::WithParamInterface<const char*> {
protected:
    bool dark() const { return QLatin1String(GetParam()) == QLatin1String("dark"); }
    // The dark panel keeps its first names; the light one's take "light" after "panel".
    void shoot(const QString& shot)
    {
        const QString name = dark() ? shot : QString(shot).replace(0, 5, QStringLiteral("panel-light"));
        // The pointer rests on the panel's top padding, so no row shows its hover.
        QTest::mouseMove(&panel(), QPoint(130, 3));
        const QImage image = settledGrab(panel());
        QJsonObject rectangles = HUDLayout::rectangles(*view_->rootObject());
        save(image, name, rectangles);
        const QRect frame = panel().geometry();
        EXPECT_EQ(frame.width(), 260) << name.toStdString();
        EXPECT_EQ(frame.bottom() + 1, qRound(screenRect(item(QStringLiteral("displayMenuButton"))).top()) - 6)
            << name.toStdString();
    }
    void expand(const QString& rowName, const QString& blockName)
    {
        QQuickItem* row = inPanel(rowName);
        ASSERT_TRUE(row) << rowName.toStdString();
        click(within(row, QStringLiteral("chevron")));
        ASSERT_TRUE(processEventsUntil([&] {
            QQuickItem* block = inPanel(blockName);
            return block && block->height() > 0 && !menu().content()->property("layoutAnimating").toBool();
        }));
    }
};

TEST_P(HUDPanelScreenshotTest, Panels)
{
    Appearance::shared().forceDark(dark());
    startIndividual();
    ASSERT_TRUE(open());
    openPanel();
    shoot(QStringLiteral("panel-individual"));

    // The hover highlight lies 6 px inside the row, its corner cut round.
    QQuickItem* desk = inPanel(QStringLiteral("displayRow:Desk"));
    const QImage before = settledGrab(panel());
    QTest::mouseMove(&panel(), centre(desk));
    const QImage hovered = settledGrab(panel());
    const QRect row = sceneRect(desk).toAlignedRect();
    const int y = row.center().y();
    EXPECT_EQ(hovered.pixel(3, y), before.pixel(3, y)) << "outside the inset";
    EXPECT_NE(hovered.pixel(12, y), before.pixel(12, y)) << "inside the highlight";
    EXPECT_EQ(hovered.pixel(6, row.top()), before.pixel(6, row.top())) << "the corner pixel stays clear";

    expand(QStringLiteral("displayRow:Studio"), QStringLiteral("options:Studio"));
    shoot(QStringLiteral("panel-individual-expanded"));

    click(within(inPanel(QStringLiteral("displayRow:Desk")), QStringLiteral("mainArea")));
    ASSERT_TRUE(stored().individual.value(deskId).isDisabled);
    shoot(QStringLiteral("panel-disabled"));

    // Over its main area the turned-off display names the way back.
    const QString turnOn = QStringLiteral("Wallpapers are off on this display. Click to turn them on again.");
    QTest::mouseMove(
        &panel(), centre(within(inPanel(QStringLiteral("displayRow:Desk")), QStringLiteral("mainButton"))));
    ASSERT_TRUE(
        processEventsUntil([&] { return findVisibleText(panel().contentItem(), turnOn) != nullptr; }));
    save(settledGrab(panel()),
         dark() ? QStringLiteral("panel-disabled-help") : QStringLiteral("panel-light-disabled-help"),
         HUDLayout::rectangles(*view_->rootObject()));

    click(inPanel(QStringLiteral("mirroredPlaybackRow")));
    ASSERT_EQ(stored().mode, DisplayMode::mirrored);
    ASSERT_TRUE(
        processEventsUntil([this] { return inPanel(QStringLiteral("allDisplaysRow"))->isVisible(); }));
    shoot(QStringLiteral("panel-mirrored"));

    expand(QStringLiteral("allDisplaysRow"), QStringLiteral("mirroredOptions"));
    shoot(QStringLiteral("panel-mirrored-options"));
}

INSTANTIATE_TEST_SUITE_P(Appearances, HUDPanelScreenshotTest, ::testing::Values("dark", "light"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return info.param; });

} // namespace
