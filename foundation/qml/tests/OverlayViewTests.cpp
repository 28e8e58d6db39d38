#include <QCoreApplication>
#include <QDir>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Norvane_FoundationPlugin)

namespace {

class OverlayViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view_.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view_.setSource(QUrl::fromLocalFile(QStringLiteral(OVERLAY_SCENE)));
        ASSERT_EQ(view_.status(), QQuickView::Ready) << view_.errors().value(0).toString().toStdString();
        view_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
        root_ = view_.rootObject();
    }

    QQuickItem* item(const char* name) const
    {
        return root_->findChild<QQuickItem*>(QString::fromLatin1(name));
    }
    QVariant rootProperty(const char* name) const { return root_->property(name); }

    // Runs the entrance to its end instead of waiting for it.
    void finishEntrance() const
    {
        QObject* entrance = item("overlay")->findChild<QObject*>(QStringLiteral("entrance"));
        ASSERT_NE(entrance, nullptr);
        QMetaObject::invokeMethod(entrance, "complete");
    }

    void click(QPointF scenePoint) { QTest::mouseClick(&view_, Qt::LeftButton, {}, scenePoint.toPoint()); }

    QQuickView view_;
    QQuickItem* root_ = nullptr;
};

} // namespace

TEST_F(OverlayViewTest, EntersFromSmallAndTransparentAndShowsTheCard)
{
    QQuickItem* card = item("card");
    ASSERT_NE(card, nullptr);
    EXPECT_LT(card->scale(), 1.0);
    EXPECT_LT(card->opacity(), 1.0);
    finishEntrance();
    EXPECT_DOUBLE_EQ(card->scale(), 1.0);
    EXPECT_DOUBLE_EQ(card->opacity(), 1.0);

    const QImage shot = view_.grabWindow();
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("OverlayView.png"));
    ASSERT_TRUE(shot.save(path));

    // White behind black at 0.4 is 153 grey.
    const QColor dimmed = shot.pixelColor(10, 300);
    EXPECT_NEAR(dimmed.red(), 153, 2);
    EXPECT_NEAR(dimmed.blue(), 153, 2);

    // Removing and inserting again plays the entrance again.
    item("overlay")->setVisible(false);
    item("overlay")->setVisible(true);
    EXPECT_DOUBLE_EQ(card->scale(), 0.8);
    EXPECT_DOUBLE_EQ(card->opacity(), 0.0);
}

TEST_F(OverlayViewTest, CloseButtonDismissesOncePerClickAndTheDimmedAreaNever)
{
    finishEntrance();
    QQuickItem* button = item("closeButton");
    ASSERT_NE(button, nullptr);
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));

    click(centre);
    EXPECT_EQ(rootProperty("dismissCount").toInt(), 1);
    click(centre);
    EXPECT_EQ(rootProperty("dismissCount").toInt(), 2);
    EXPECT_TRUE(item("overlay")->isVisible());

    click(QPointF(10, 10));
    click(QPointF(790, 590));
    EXPECT_EQ(rootProperty("dismissCount").toInt(), 2);
    EXPECT_EQ(rootProperty("behindClicks").toInt(), 0);
}

TEST_F(OverlayViewTest, CloseRowSitsAboveTheContentOnlyWhenShown)
{
    QQuickItem* content = item("contentSlot");
    ASSERT_NE(content, nullptr);
    EXPECT_DOUBLE_EQ(content->y(), 48.0); // 20 + the 20 of the button + 8
    root_->setProperty("showCloseButton", false);
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&view_));
    EXPECT_DOUBLE_EQ(content->y(), 0.0);
    EXPECT_DOUBLE_EQ(item("surface")->height(), 180.0);
}

TEST_F(OverlayViewTest, ANarrowCardIsAsWideAsItsContentUnlessTheCloseRowNeedsMore)
{
    root_->setProperty("contentWidth", 40);
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&view_));
    EXPECT_DOUBLE_EQ(item("surface")->width(), 60.0); // 20 + the 20 of the button + 20
    root_->setProperty("showCloseButton", false);
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&view_));
    EXPECT_DOUBLE_EQ(item("surface")->width(), 40.0);
    EXPECT_DOUBLE_EQ(item("card")->width(), 104.0);
}

TEST_F(OverlayViewTest, ContentWiderThanTheWindowIsNotShrunk)
{
    root_->setProperty("contentWidth", 1000);
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&view_));
    EXPECT_DOUBLE_EQ(item("surface")->width(), 1000.0);
    EXPECT_DOUBLE_EQ(item("card")->width(), 1064.0);
}
