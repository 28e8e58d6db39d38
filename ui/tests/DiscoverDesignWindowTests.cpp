#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)

namespace {

const char* scene = R"(
import QtQuick
import Vistrel.UI

Window {
    property alias view: view
    width: 1000
    height: 760
    visible: true
    NewDiscoverDesignView { id: view; anchors.fill: parent }
}
)";

class DiscoverDesignWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(scene, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(window) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        view = window->property("view").value<QQuickItem*>();
        ASSERT_TRUE(view);
        QTest::qWait(50);
    }

    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* view = nullptr;
};

} // namespace

TEST_F(DiscoverDesignWindow, ShowsItsSixSectionsInOrder)
{
    const auto* sections = view->findChild<QQuickItem*>(QStringLiteral("discoverSections"));
    ASSERT_TRUE(sections);
    QStringList names;
    for (const QQuickItem* section : sections->childItems()) {
        if (!section->objectName().isEmpty()) {
            names.append(section->objectName());
            EXPECT_GT(section->height(), 100) << qPrintable(section->objectName());
        }
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("hero"), QStringLiteral("collections"),
                                  QStringLiteral("shelf"), QStringLiteral("atmospheric"),
                                  QStringLiteral("shelf"), QStringLiteral("utility")}));
}

TEST_F(DiscoverDesignWindow, TheHeroButtonStandsOnTheSubtitlesBaseline)
{
    const auto* subtitle = view->findChild<QQuickItem*>(QStringLiteral("heroSubtitle"));
    const auto* filters = view->findChild<QQuickItem*>(QStringLiteral("filters"));
    ASSERT_TRUE(subtitle && filters);
    ASSERT_EQ(subtitle->property("lineCount").toInt(), 1);
    const qreal baseline = subtitle->mapToItem(view, QPointF(0, subtitle->baselineOffset())).y();
    EXPECT_NEAR(filters->mapToItem(view, QPointF(0, filters->height())).y(), baseline, 0.01);
    EXPECT_LT(baseline, subtitle->mapToItem(view, QPointF(0, subtitle->height())).y() - 1)
        << "the baseline is above the line's bottom by the font's descent";
}

TEST_F(DiscoverDesignWindow, AVerticalWheelOverAShelfScrollsThePage)
{
    // Over the first hero card: its strip scrolls only sideways and leaves the wheel to the page.
    const QPointF over(240, 200);
    QWheelEvent event(over, window->mapToGlobal(over), QPoint(0, -120), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window.get(), &event);
    QTest::qWait(400);
    EXPECT_GT(view->property("contentY").toDouble(), 0);
}
