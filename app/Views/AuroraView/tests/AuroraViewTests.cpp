#include "NSAuroraView.h"
#include "QuickItemSearch.h"
#include "ScreenshotRegions.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Vistrel_ViewsPlugin)

namespace {

TEST(AppAuroraView, NewColoursReplaceEveryBandAndAnEqualListTouchesNone)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Vistrel.Views
Rectangle {
    color: "#101018"
    property alias aurora: aurora
    AuroraView {
        id: aurora
        anchors.fill: parent
        spots: ["#ff4f8b", "#4fb3ff", "#ffd24f"]
        speed: 0
    }
})",
                      QUrl());
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    std::unique_ptr<QQuickItem> scene(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(scene);
    QQuickWindow window;
    scene->setSize(QSizeF(640, 360));
    scene->setParentItem(window.contentItem());
    window.resize(640, 360);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* bands = qobject_cast<NSAuroraView*>(findItem(scene.get(), QStringLiteral("auroraBands")));
    ASSERT_TRUE(bands);
    const QImage shot = window.grabWindow();
    ASSERT_TRUE(saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), QStringLiteral("aurora"), shot,
                               {{QStringLiteral("bands"), QRectF(0, 0, 640, 360)}}));
    EXPECT_NE(shot.pixelColor(320, 180), QColor(0x10, 0x10, 0x18)) << "the bands cross the middle";

    QList<double> places{0.1, 0.2, 0.3};
    bands->setRandomSource([&places] { return places.isEmpty() ? 0.9 : places.takeFirst(); });
    auto* aurora = scene->property("aurora").value<QQuickItem*>();
    const QList<double> before = bands->bandPositions();
    aurora->setProperty("spots", QVariantList{QColor("#ff4f8b"), QColor("#4fb3ff"), QColor("#ffd24f")});
    EXPECT_EQ(bands->bandPositions(), before) << "an equal list touches no band";
    EXPECT_EQ(places.size(), 3);
    aurora->setProperty("spots", QVariantList{QColor(Qt::green), QColor(Qt::blue), QColor(Qt::red)});
    EXPECT_EQ(bands->bandPositions(), (QList<double>{0.1, 0.2, 0.3})) << "every band is new";
    places = {0.5};
    aurora->setProperty("spots", QVariantList{QColor(Qt::green)});
    EXPECT_EQ(bands->bandPositions(), QList<double>{0.5}) << "the one band left is new too";
    places = {0.6, 0.7, 0.8};
    aurora->setProperty("spots", QVariantList{QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)});
    EXPECT_EQ(bands->bandPositions(), (QList<double>{0.6, 0.7, 0.8}));
}

} // namespace
