#include "Appearance.h"
#include "ToolbarWindow.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)

namespace {

const QString screenshots = QStringLiteral(VISTREL_SCREENSHOTS_DIR);

// A toolbar window with one trailing button, in the light or the dark scheme.
class ToolbarTest : public ::testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite() { qputenv("QSG_RENDER_LOOP", "basic"); }

    void SetUp() override
    {
        dark = GetParam();
        Appearance::shared().forceDark(dark);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        trailing.setData(R"(
            import QtQuick
            import Norvane.Core
            import Norvane.Core as Core
            ToolbarButton {
                objectName: "button"
                Text { text: "Share"; color: Core.Palette.label; font.pixelSize: 13 }
            }
        )",
                         QUrl::fromLocalFile("/virtual/Trailing.qml"));
        ASSERT_TRUE(trailing.isReady()) << trailing.errorString().toStdString();
        window = std::make_unique<ToolbarWindow>(engine);
        window->setColor(dark ? QColor("#1b1b1b") : QColor("#ffffff"));
        window->resize(480, 160);
        window->toolbar().setTrailingContent(&trailing);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override { Appearance::shared().forceDark(std::nullopt); }

    bool dark = false;
    QQmlEngine engine;
    QQmlComponent trailing{&engine};
    std::unique_ptr<ToolbarWindow> window;
};

// The blend of a fill of colour c at opacity a over d: plus-lighter when dark, plus-darker otherwise.
int blend(int d, int c, double a, bool dark)
{
    const double backdrop = d / 255.0;
    const double colour = c / 255.0;
    const double result =
        dark ? std::min(1.0, backdrop + a * colour) : std::max(0.0, backdrop - a * (1.0 - colour));
    return qRound(result * 255);
}

} // namespace

TEST_P(ToolbarTest, AHoveredButtonShowsItsBlendedFill)
{
    auto* button = window->toolbarView()->findChild<QQuickItem*>("button");
    ASSERT_NE(button, nullptr);
    const QPointF topLeft = button->mapToScene(QPointF(0, 0));
    // A point of the fill clear of the rounded corners and of the label, and one beside the button.
    const QPoint inside = (topLeft + QPointF(4, button->height() / 2)).toPoint();
    const QPoint beside = (topLeft + QPointF(-6, button->height() / 2)).toPoint();
    const QImage before = window->grabWindow();
    EXPECT_EQ(before.pixelColor(inside), before.pixelColor(beside)) << "no fill away from the pointer";

    QTest::mouseMove(window.get(), QPoint(10, 120));
    QTest::mouseMove(window.get(), (topLeft + QPointF(button->width() / 2, button->height() / 2)).toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->property("hovered").toBool(); }));
    const QImage shot = window->grabWindow();
    QDir().mkpath(screenshots);
    EXPECT_TRUE(shot.save(screenshots + (dark ? "/nav-toolbar-dark.png" : "/nav-toolbar-light.png")));

    const double opacity = dark ? 0.08 : 0.4;
    EXPECT_EQ(button->property("fillOpacity").toDouble(), opacity);
    const QColor fill = button->property("fillColor").value<QColor>();
    const QColor backdrop = shot.pixelColor(beside);
    const QColor seen = shot.pixelColor(inside);
    EXPECT_NEAR(seen.red(), blend(backdrop.red(), fill.red(), opacity, dark), 2);
    EXPECT_NEAR(seen.green(), blend(backdrop.green(), fill.green(), opacity, dark), 2);
    EXPECT_NEAR(seen.blue(), blend(backdrop.blue(), fill.blue(), opacity, dark), 2);
    EXPECT_NE(seen, backdrop);
}

// A page asking for the later look: the bar's background, hairline and shadow gone, the page's stripes
// under the band fading into the window's background towards the top. A page asking nothing leaves the
// band as it was.
TEST_P(ToolbarTest, APageAskingForTheLaterLookHidesTheBarsBackgroundAndFadesItsTopEdge)
{
    const QList<QColor> stripes{QColor(220, 40, 40), QColor(40, 180, 60), QColor(40, 80, 220),
                                QColor(240, 200, 30)};
    QQmlComponent artwork(&engine);
    artwork.setData(R"(
        import QtQuick
        Row {
            Repeater {
                model: ["#dc2828", "#28b43c", "#2850dc", "#f0c81e"]
                Rectangle { width: 60; height: 160; color: modelData }
            }
        }
    )",
                    QUrl::fromLocalFile("/virtual/Stripes.qml"));
    const std::unique_ptr<QQuickItem> content(qobject_cast<QQuickItem*>(artwork.create()));
    ASSERT_TRUE(content) << artwork.errorString().toStdString();
    content->setParentItem(window->contentArea());
    QQmlComponent pages(&engine);
    pages.setData(
        "import QtQuick\nQtObject { property bool toolbarBackgroundHidden; property bool softTopScrollEdge }",
        QUrl::fromLocalFile("/virtual/Page.qml"));
    ASSERT_TRUE(pages.isReady()) << pages.errorString().toStdString();
    const std::unique_ptr<QObject> page(pages.create());
    QQuickItem* band = window->toolbarView();
    auto* background = band->findChild<QQuickItem*>("background");
    ASSERT_TRUE(background);
    QTest::qWait(100);
    const QImage before = window->grabWindow();

    band->setProperty("page", QVariant::fromValue(page.get()));
    QTest::qWait(400);
    EXPECT_EQ(window->grabWindow(), before) << "a page asking nothing";

    page->setProperty("toolbarBackgroundHidden", true);
    page->setProperty("softTopScrollEdge", true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return background->opacity() == 0; }, 10000));
    const QImage later = window->grabWindow();
    QDir().mkpath(screenshots);
    later.save(screenshots + (dark ? "/nav-toolbar-later-dark.png" : "/nav-toolbar-later-light.png"));
    const QColor windowColour = band->property("windowColor").value<QColor>();
    const auto mixed = [](const QColor& top, const QColor& under, double alpha) {
        return QColor::fromRgbF(float(top.redF() * alpha + under.redF() * (1 - alpha)),
                                float(top.greenF() * alpha + under.greenF() * (1 - alpha)),
                                float(top.blueF() * alpha + under.blueF() * (1 - alpha)));
    };
    const auto near = [](const QColor& seen, const QColor& wanted, int tolerance) {
        return std::abs(seen.red() - wanted.red()) <= tolerance &&
               std::abs(seen.green() - wanted.green()) <= tolerance &&
               std::abs(seen.blue() - wanted.blue()) <= tolerance;
    };
    for (int index = 0; index < stripes.size(); ++index) {
        const int x = 60 * index + 30;
        const QColor stripe = stripes[index];
        EXPECT_TRUE(near(later.pixelColor(x, 0), mixed(windowColour, stripe, 0.85), 6))
            << index << " " << later.pixelColor(x, 0).name().toStdString();
        EXPECT_TRUE(near(later.pixelColor(x, 26), mixed(windowColour, stripe, 0.425), 6)) << index;
        EXPECT_TRUE(near(later.pixelColor(x, 51), stripe, 4)) << index;
        EXPECT_EQ(later.pixelColor(x, 54), stripe) << "no shadow " << index;
        EXPECT_NE(before.pixelColor(x, 26), later.pixelColor(x, 26)) << index;
    }
    EXPECT_NE(before.pixelColor(30, 54), stripes[0]) << "the earlier look's shadow";

    page->setProperty("toolbarBackgroundHidden", false);
    page->setProperty("softTopScrollEdge", false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return background->opacity() == 1; }, 10000));
    QTest::qWait(100);
    EXPECT_EQ(window->grabWindow(), before) << "the earlier look again";
}

INSTANTIATE_TEST_SUITE_P(Schemes, ToolbarTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Dark" : "Light";
                         });

// Content that comes fades in and content that goes stays until it has faded out;
// one content taking another's place shows at once.
TEST(ToolbarContent, ContentThatComesOrGoesFadesAndAReplacementDoesNot)
{
    qputenv("QSG_RENDER_LOOP", "basic");
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent first(&engine);
    first.setData(
        "import QtQuick\nRectangle { objectName: \"first\"; width: 40; height: 20; color: \"red\" }",
        QUrl::fromLocalFile("/virtual/First.qml"));
    QQmlComponent second(&engine);
    second.setData("import QtQuick\nRectangle { objectName: \"second\"; width: 40; height: 20 }",
                   QUrl::fromLocalFile("/virtual/Second.qml"));
    ASSERT_TRUE(first.isReady() && second.isReady());
    ToolbarWindow window(engine);
    window.resize(480, 160);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* slot = window.toolbarView()->findChild<QQuickItem*>("trailingContent");
    ASSERT_NE(slot, nullptr);
    const auto shown = [&] {
        auto* item = qvariant_cast<QQuickItem*>(slot->property("item"));
        return item ? item->objectName() : QString();
    };
    ASSERT_EQ(shown(), QString());

    window.toolbar().setTrailingContent(&first);
    EXPECT_EQ(shown(), QStringLiteral("first"));
    EXPECT_LT(slot->opacity(), 1.0) << "the content comes in at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return slot->opacity() == 1.0; }, 10000));

    window.toolbar().setTrailingContent(&second);
    EXPECT_EQ(shown(), QStringLiteral("second"));
    EXPECT_EQ(slot->opacity(), 1.0) << "a replacement is not faded";

    window.toolbar().setTrailingContent(nullptr);
    EXPECT_EQ(shown(), QStringLiteral("second")) << "the content went before it faded";
    EXPECT_GT(slot->opacity(), 0.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown().isEmpty(); }, 10000));
    EXPECT_EQ(slot->opacity(), 0.0);

    // Content that comes back while it fades out stays and fades in again.
    window.toolbar().setTrailingContent(&first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slot->opacity() == 1.0; }, 10000));
    window.toolbar().setTrailingContent(nullptr);
    window.toolbar().setTrailingContent(&first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return slot->opacity() == 1.0; }, 10000));
    EXPECT_EQ(shown(), QStringLiteral("first"));
}
