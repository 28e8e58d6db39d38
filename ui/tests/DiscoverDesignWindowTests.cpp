#include "QuickItemSearch.h"
#include "SymbolImage.h"

#include <QMap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>
#include <QtQml/qqmlextensionplugin.h>
#include <functional>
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

TEST_F(DiscoverDesignWindow, ShowsItsSixSectionsInOrderBuildingEachAsItComesNear)
{
    auto* sections = view->findChild<QQuickItem*>(QStringLiteral("discoverSections"));
    ASSERT_TRUE(sections);
    const auto* content = sections->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(content);
    // Section names by their place in the list, as they are built.
    QMap<int, QString> seen;
    const auto look = [&] {
        QStringList built;
        for (const QQuickItem* section : content->childItems()) {
            if (!section->objectName().isEmpty()) {
                built.append(section->objectName());
                EXPECT_GT(section->height(), 100) << qPrintable(section->objectName());
                seen.insert(section->property("index").toInt(), section->objectName());
            }
        }
        return built;
    };
    EXPECT_FALSE(look().contains(QStringLiteral("utility"))) << "the last section waits below the fold";
    const qreal height = sections->height();
    for (int step = 0; step < 20 && !sections->property("atYEnd").toBool(); ++step) {
        view->setProperty("contentY", view->property("contentY").toDouble() + height / 2);
        QTest::qWait(20);
        look();
    }
    ASSERT_TRUE(sections->property("atYEnd").toBool());
    EXPECT_EQ(seen.values(), (QStringList{QStringLiteral("hero"), QStringLiteral("collections"),
                                          QStringLiteral("shelf"), QStringLiteral("atmospheric"),
                                          QStringLiteral("shelf"), QStringLiteral("utility")}));
}

TEST_F(DiscoverDesignWindow, TheHeroButtonStandsOnTheSubtitlesBaseline)
{
    const QQuickItem* subtitle = findItem(view, QStringLiteral("heroSubtitle"));
    const QQuickItem* filters = findItem(view, QStringLiteral("filters"));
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

// The "Show All" chevrons are bold, the hero's icon buttons semibold.
TEST_F(DiscoverDesignWindow, ItsSymbolsCarryTheirWeights)
{
    QList<const SymbolImage*> symbols;
    const std::function<void(const QQuickItem*)> collect = [&](const QQuickItem* item) {
        if (const auto* symbol = qobject_cast<const SymbolImage*>(item))
            symbols.append(symbol);
        for (const QQuickItem* child : item->childItems())
            collect(child);
    };
    collect(view);
    QStringList chevrons;
    QStringList icons;
    for (const SymbolImage* symbol : symbols) {
        if (symbol->name() == QLatin1String("chevron.right")) {
            chevrons.append(symbol->name());
            EXPECT_EQ(symbol->weight(), SymbolImage::Bold);
        } else {
            icons.append(symbol->name());
            EXPECT_EQ(symbol->weight(), SymbolImage::Semibold) << qPrintable(symbol->name());
        }
    }
    EXPECT_FALSE(chevrons.isEmpty());
    EXPECT_FALSE(icons.isEmpty());
}
