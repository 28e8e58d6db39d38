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
