#include "CardServicesTest.h"
#include "QuickItemFactory.h"
#include "QuickItemSearch.h"
#include "ThumbnailFileSource.h"
#include "VistrelThumbnailStore.h"

#include <QDateTime>
#include <QDir>
#include <QQuickView>
#include <QScopeGuard>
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

// Every thumbnail is one file at hand.
class OneFileThumbnails : public ThumbnailFileSource {
public:
    explicit OneFileThumbnails(QString file) : file_(std::move(file)) {}
    std::optional<QString> localCachedFileURL(const QString&) const override { return file_; }
    QCoro::Task<std::optional<QString>> fetchCatalogThumbnail(const QString&) override { co_return file_; }

private:
    QString file_;
};

// A thumbnail that had to be loaded eases in over 0.3 s; one the cache holds is drawn whole at once.
TEST_F(CardViewsTest, aLoadedThumbnailFadesInAndACachedOneShowsAtOnce)
{
    QImage tile(64, 40, QImage::Format_RGB32);
    tile.fill(QColor(220, 40, 40));
    const QString file = path(QStringLiteral("tile.png"));
    ASSERT_TRUE(tile.save(file));
    OneFileThumbnails thumbnails(file);
    VistrelThumbnailStore::shared().setFileSource(&thumbnails);
    VistrelThumbnailStore::shared().installImageProvider(*view_.engine());
    const auto detach = qScopeGuard([] { VistrelThumbnailStore::shared().setFileSource(nullptr); });
    const QByteArray key = QByteArray("fade-") + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    const QByteArray source =
        "import QtQuick\nimport Vistrel.Views\nVistrelSourceCardView { width: 200; height: 120; "
        "title: \"Aurora Ridge\"; thumbnailId: \"" +
        key + "\" }";

    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cached" : "loaded");
        std::unique_ptr<QQuickItem> card(makeQuickItem(*view_.engine(), source, {}, view_.rootObject()));
        ASSERT_TRUE(card);
        QQuickItem* face = findItem(card.get(), QStringLiteral("thumbnailFace"));
        ASSERT_TRUE(face);
        ASSERT_TRUE(processEventsUntil([&] { return face->property("ready").toBool(); }));
        if (cached) {
            EXPECT_EQ(card->property("fadeDuration").toInt(), 0);
            EXPECT_EQ(face->opacity(), 1.0);
        } else {
            // The card asks the visual for 0.3 s, longer than its own 0.2 s (timed by the animation, not
            // by the clock: a loaded machine drops frames).
            EXPECT_EQ(card->property("fadeDuration").toInt(), 300);
            EXPECT_LT(face->opacity(), 0.5);
            ASSERT_TRUE(processEventsUntil([&] { return face->opacity() == 1.0; }));
        }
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
