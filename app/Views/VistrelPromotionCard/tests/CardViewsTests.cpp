#include "CardServicesTest.h"
#include "QuickItemFactory.h"
#include "QuickItemSearch.h"

#include <QDir>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_ViewsPlugin)

namespace {

// A catalog card and its context menu in a real window, over the shared catalog manager and status
// store that the views reach by themselves.
class CardViewsTest : public CardServicesTest {
protected:
    CardViewsTest()
    {
        view_.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view_.setResizeMode(QQuickView::SizeRootObjectToView);
        view_.setColor(QColor(40, 40, 48));
        view_.resize(360, 320);
        view_.setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick%0AItem {}")));
        view_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view_));
        QDir().mkpath(QStringLiteral(VISTREL_SCREENSHOTS_DIR));
    }

    QQuickView view_;
};

TEST_F(CardViewsTest, aCardShowsAndItsMenuOffersWhatTheLibraryAndFavouritesSay)
{
    addEntity(QStringLiteral("in-library"), QStringLiteral("in-library"));
    dataStore().context().save();
    std::unique_ptr<QQuickItem> card(
        makeQuickItem(*view_.engine(),
                      "import QtQuick\nimport Vistrel.Views\nVistrelSourceCardView { x: 20; y: 20; width: "
                      "200; height: 120; "
                      "title: \"Aurora Ridge\" }",
                      {}, view_.rootObject()));
    ASSERT_TRUE(card);
    std::unique_ptr<QQuickItem> menus(
        makeQuickItem(*view_.engine(), "import QtQuick\nimport Vistrel.Views\nVistrelPromotionContextMenu {}",
                      {}, view_.rootObject()));
    ASSERT_TRUE(menus);
    view_.grabWindow().save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/card-source.png"));

    const struct {
        const char* id;
        QStringList titles;
    } cases[] = {{"elsewhere", {"Download", "Favorite"}}, {"in-library", {"Favorite"}}};
    for (const auto& c : cases) {
        QVariant made;
        ASSERT_TRUE(QMetaObject::invokeMethod(menus.get(), "menuFor", Q_RETURN_ARG(QVariant, made),
                                              Q_ARG(QVariant, QString::fromUtf8(c.id))));
        auto* menu = made.value<QObject*>();
        ASSERT_TRUE(menu) << c.id;
        QStringList titles;
        const int count = menu->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
            titles.append(item ? item->property("text").toString() : QString());
        }
        EXPECT_EQ(titles, c.titles) << c.id;
        QMetaObject::invokeMethod(menu, "open");
        ASSERT_TRUE(processEventsUntil([&] { return menu->property("opened").toBool(); }));
        view_.grabWindow().save(
            QStringLiteral(VISTREL_SCREENSHOTS_DIR "/card-menu-%1.png").arg(QString::fromUtf8(c.id)));
        QMetaObject::invokeMethod(menu, "close");
        ASSERT_TRUE(processEventsUntil([&] { return !menu->property("visible").toBool(); }));
    }
}

TEST_F(CardViewsTest, theTileHasAHoverPreviewOnlyWithAPreviewRecord)
{
    std::unique_ptr<QQuickItem> card(
        makeQuickItem(*view_.engine(),
                      "import QtQuick\nimport Vistrel.Views\nVistrelCardView { width: 200; height: 120; "
                      "previewPlayer: Component { Item {} } }",
                      {}, view_.rootObject()));
    ASSERT_TRUE(card);
    for (const char* record : {"", "preview-1", ""}) {
        card->setProperty("previewRecordID", QString::fromUtf8(record));
        const bool hasPreview = card->property("hoverPreview").value<QObject*>() != nullptr;
        EXPECT_EQ(hasPreview, *record != '\0') << record;
    }
}

} // namespace
