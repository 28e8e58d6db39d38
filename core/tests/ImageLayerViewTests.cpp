/*
 * Renders the QML image view in a real window and checks the grabbed pixels for an
 * aspect-preserving, centred crop. The test writes a PNG, passes it as the view's source, waits
 * for loading and then for a matching frame. At 100 by 100 the picture keeps scale 1, so only
 * columns 100 to 199 stay visible.
 */
#include "ImageExtensions.h"
#include "TemporaryFolderTest.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)

namespace {

class ImageLayerViewTest : public TemporaryFolderTest {};

} // namespace

TEST_F(ImageLayerViewTest, FillsTheViewWithoutDistortionAndClipsTheRest)
{
    // Thirds of red, green and blue; a square view keeps only the middle one.
    QImage wide(300, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 300; ++x) {
            wide.setPixelColor(x, y, x < 100 ? Qt::red : x < 200 ? Qt::green : Qt::blue);
        }
    }
    const QString source = path(QStringLiteral("wide.png"));
    ImageExtensions::writePNG(wide, source);

    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Must precede setSource(), which creates the root object with these values.
    view.setInitialProperties({{QStringLiteral("source"), QUrl::fromLocalFile(source)}});
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Norvane/Core/ImageLayerView.qml")));
    ASSERT_EQ(view.status(), QQuickView::Ready) << view.errors().value(0).toString().toStdString();
    view.resize(100, 100);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QQuickItem* root = view.rootObject();
    EXPECT_TRUE(root->clip());
    ASSERT_TRUE(QTest::qWaitFor([&] { return root->property("status").toInt() == 1; }));

    QImage shot;
    // A loaded image may not be drawn yet, so frames are grabbed until the centre turns green. A
    // stretched picture would pass this too; the edge pixels tell the two apart.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        shot = view.grabWindow();
        return shot.pixelColor(50, 50) == QColor(Qt::green);
    }));
    // Not stretched: no red at the left edge, no blue at the right.
    EXPECT_EQ(shot.size(), QSize(100, 100));
    EXPECT_EQ(shot.pixelColor(2, 50), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(97, 50), QColor(Qt::green));
}
