#include "Appearance.h"
#include "EventWait.h"
#include "QuickItemSearch.h"
#include "ScreenshotRegions.h"
#include "VistrelColors.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Vistrel_ViewsPlugin)

namespace {

TEST(VistrelColors, FeedbackTakesBlueAndTealLightAndFourColoursDark)
{
    for (const char* name : {"Vistrel Blue", "Vistrel Pink", "Vistrel Salmon", "Vistrel Teal", "Vistrel Yellow"}) {
        EXPECT_TRUE(VistrelColors::named(QString::fromLatin1(name)).isValid()) << name;
    }
    EXPECT_FALSE(VistrelColors::named(QStringLiteral("Vistrel Mauve")).isValid());
    const auto named = [](const char* name) { return VistrelColors::named(QString::fromLatin1(name)); };
    EXPECT_EQ(VistrelColors::feedbackColors(false), (QList<QColor>{named("Vistrel Blue"), named("Vistrel Teal")}));
    EXPECT_EQ(VistrelColors::feedbackColors(true),
              (QList<QColor>{named("Vistrel Pink"), named("Vistrel Salmon"), named("Vistrel Yellow"),
                             named("Vistrel Teal")}));
}

// The page follows the appearance as it switches, without being made again.
TEST(FeedbackView, ShowsTwoAccentsLightAndFourDark)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/Views/FeedbackView.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    Appearance::shared().forceDark(false);
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(page);
    QQuickWindow window;
    page->setSize(QSizeF(640, 420));
    page->setParentItem(window.contentItem());
    window.resize(640, 420);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QQuickItem* accents = findItem(page.get(), QStringLiteral("feedbackAccents"));
    ASSERT_TRUE(accents);
    const auto shown = [&] {
        int count = 0;
        for (QQuickItem* child : accents->childItems()) {
            count += child->objectName() == QLatin1String("accent") ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(page->property("navigationTitle").toString(), QStringLiteral("Feedback"));
    for (const auto& [dark, name, count] :
         {std::tuple{false, "feedback-light", 2}, std::tuple{true, "feedback-dark", 4}}) {
        Appearance::shared().forceDark(dark);
        ASSERT_TRUE(processEventsUntil([&] { return shown() == count; }, 5000)) << name;
        const QImage shot = window.grabWindow();
        const QRectF region = accents->mapRectToScene(QRectF(0, 0, accents->width(), accents->height()));
        ASSERT_TRUE(saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), QString::fromLatin1(name), shot,
                                   {{QStringLiteral("accents"), region}}));
        const QColor first = shot.pixelColor(QPoint(int(region.left()) + 28, int(region.top()) + 28));
        EXPECT_EQ(first, VistrelColors::feedbackColors(dark).first()) << name;
    }
    Appearance::shared().forceDark(std::nullopt);
}

} // namespace
