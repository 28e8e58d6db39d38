#include "ImageContrast.h"
#include "SettledGrab.h"

#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The plugin is imported once, by the other tests of this program.

namespace {

// Stripes of 100 points in four colours behind a 60-point material, the view, the item holding it or the
// backdrop moved by `moved`: wherever it starts, the material blurs the stripes under its place.
QByteArray scene(const char* backdropX, const char* holderX, const char* viewX)
{
    return QStringLiteral(R"(
import QtQuick
import Norvane.Core
Item {
    width: 400; height: 200
    property bool moved: false
    Item {
        id: backdrop
        x: %1; width: 400; height: 200
        Row {
            Repeater {
                model: ["#ff0000", "#00c000", "#0000ff", "#ffd000"]
                Rectangle { width: 100; height: 200; color: modelData }
            }
        }
    }
    Item {
        x: %2
        VisualEffectView {
            x: %3; y: 70; width: 60; height: 60
            material: 26; materialState: 1; backdrop: backdrop
        }
    }
}
)")
        .arg(QString::fromUtf8(backdropX), QString::fromUtf8(holderX), QString::fromUtf8(viewX))
        .toUtf8();
}

struct Shown {
    std::unique_ptr<QQuickView> view;
    QImage grab;
};

Shown show(const QByteArray& source, bool moved)
{
    Shown shown{std::make_unique<QQuickView>(), {}};
    QQuickView& view = *shown.view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(view.engine());
    component.setData(source, QUrl());
    std::unique_ptr<QObject> root(component.createWithInitialProperties({{QStringLiteral("moved"), moved}}));
    EXPECT_TRUE(root) << component.errorString().toStdString();
    if (!root) {
        return shown;
    }
    view.setContent(QUrl(), &component, root.release());
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    shown.grab = settledGrab(view);
    return shown;
}

struct MoveCase {
    const char* name;
    // The backdrop's, the holder's and the view's x.
    const char* backdropX;
    const char* holderX;
    const char* viewX;
    // The material's place in the window once moved.
    QRect place;
};

class VisualEffectViewMove : public testing::TestWithParam<MoveCase> {};

} // namespace

TEST_P(VisualEffectViewMove, BlursTheBackdropUnderItsNewPlace)
{
    const QByteArray source = scene(GetParam().backdropX, GetParam().holderX, GetParam().viewX);
    Shown moving = show(source, false);
    ASSERT_FALSE(moving.grab.isNull());
    const Shown reference = show(source, true);
    ASSERT_FALSE(reference.grab.isNull());

    moving.view->rootObject()->setProperty("moved", true);
    const QImage moved = settledGrab(*moving.view);
    ASSERT_EQ(moved.size(), reference.grab.size());
    // Across the green and blue stripes' edge: greener on the left, bluer on the right.
    const QRect place = GetParam().place;
    const QRgb left = reference.grab.pixel(place.left() + 8, place.center().y());
    const QRgb right = reference.grab.pixel(place.right() - 8, place.center().y());
    EXPECT_GT(qGreen(left), qBlue(left));
    EXPECT_GT(qBlue(right), qGreen(right));
    EXPECT_LT(qRed(right), qBlue(right));
    int worst = 0;
    QPoint at;
    for (int y = 0; y < moved.height(); ++y) {
        for (int x = 0; x < moved.width(); ++x) {
            const int change = largestChannelChange(moved.pixel(x, y), reference.grab.pixel(x, y));
            if (change > worst) {
                worst = change;
                at = QPoint(x, y);
            }
        }
    }
    EXPECT_LE(worst, 4) << "at (" << at.x() << ", " << at.y() << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Moves, VisualEffectViewMove,
    testing::Values(MoveCase{"theView", "0", "0", "moved ? 170 : 20", QRect(170, 70, 60, 60)},
                    MoveCase{"itsHolder", "0", "moved ? 150 : 0", "20", QRect(170, 70, 60, 60)},
                    MoveCase{"theBackdrop", "moved ? -150 : 0", "0", "20", QRect(20, 70, 60, 60)}),
    [](const testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });
