#include "AnalyticsRecordingTest.h"
#include "CatalogTest.h"
#include "CloudKitError.h"
#include "EventWait.h"
#include "FavoriteButtonModel.h"
#include "QuickItemFactory.h"
#include "QuickItemSearch.h"
#include "SimpleError.h"
#include "UserProfileRecord.h"

#include <QQmlEngine>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Vistrel_AppPlugin)

namespace {

// Both heart buttons in a real window over the profile manager on the embedded cloud, signed in as
// "_alice", with the analytics client recording.
class FavoriteButtonTest : public CatalogTest {
protected:
    FavoriteButtonTest()
    {
        AnalyticsRecordingTest::startRecording(preferences_);
        builder_->addProfile(QStringLiteral("_alice"), QStringLiteral("Alice"), true);
        view_.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view_.setResizeMode(QQuickView::SizeRootObjectToView);
        view_.setColor(Qt::darkGray);
        view_.resize(200, 100);
        view_.setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick%0AItem {}")));
        view_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view_));
    }

    // `type` is "FavoriteButton" or "DetailFavoriteButton".
    FavoriteButtonModel* make(const char* type, const QString& vistrelId)
    {
        QQuickItem* item =
            makeQuickItem(*view_.engine(), QByteArray("import QtQuick\nimport Vistrel.App\n") + type + " {}",
                          {{QStringLiteral("profileManager"), QVariant::fromValue(&profiles_)},
                           {QStringLiteral("vistrelId"), vistrelId}},
                          view_.rootObject());
        if (!item) {
            return nullptr;
        }
        item->setPosition(QPointF(20, 20));
        button_.reset(item);
        return item->property("model").value<FavoriteButtonModel*>();
    }

    void click()
    {
        const QPointF centre = button_->mapToScene(QPointF(button_->width() / 2, button_->height() / 2));
        QTest::mouseClick(&view_, Qt::LeftButton, {}, centre.toPoint());
    }

    static QStringList eventNames()
    {
        QStringList names;
        for (const RecordingAnalyticsClient::Call& call : AnalyticsRecordingTest::events()) {
            if (call.eventType.startsWith(QStringLiteral("vistrel_"))) {
                names.append(
                    call.eventType + QLatin1Char(' ') +
                    call.properties.value_or(QVariantMap()).value(QStringLiteral("vistrel_id")).toString());
            }
        }
        return names;
    }

    QQuickView view_;
    std::unique_ptr<QQuickItem> button_;
};

TEST_F(FavoriteButtonTest, aClickAsksForTheOppositeOfWhatIsShownAndReportsIt)
{
    awaitTask(profiles_.addFavorite(QStringLiteral("loved")));
    const struct {
        const char* type;
        const char* vistrel;
        bool favoritedAfter;
        const char* event;
        QStringList lines;
        const char* helpAfter;
    } cases[] = {
        {"FavoriteButton",
         "loved",
         false,
         "vistrel_unfavorited loved",
         {"🔵 Toggling favorite for vistrel: loved", "✅ Toggle favorite succeeded"},
         "Add to favorites"},
        {"FavoriteButton",
         "other",
         true,
         "vistrel_favorited other",
         {"🔵 Toggling favorite for vistrel: other", "✅ Toggle favorite succeeded"},
         "Remove from favorites"},
        {"DetailFavoriteButton", "other", false, "vistrel_unfavorited other", {}, "Add to Favorites"},
        {"DetailFavoriteButton", "fresh", true, "vistrel_favorited fresh", {}, "Undo Favorite"},
    };
    for (const auto& c : cases) {
        const QString id = QString::fromUtf8(c.vistrel);
        FavoriteButtonModel* model = make(c.type, id);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->isFavorited(), !c.favoritedAfter) << c.type << " " << c.vistrel;
        const QStringList before = eventNames();
        testing::internal::CaptureStdout();
        click();
        const bool settled = processEventsUntil([&] { return model->isFavorited() == c.favoritedAfter; });
        const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
        ASSERT_TRUE(settled) << c.type << " " << c.vistrel;
        EXPECT_EQ(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), c.lines) << c.type << " " << c.vistrel;
        EXPECT_EQ(profiles_.isFavorite(id), c.favoritedAfter);
        EXPECT_EQ(eventNames().mid(before.size()), QStringList{QString::fromUtf8(c.event)});
        EXPECT_EQ(model->helpText(), QString::fromUtf8(c.helpAfter));
    }
}

TEST(FavoriteButtonModelTest, aFailureIsWordedAsTheButtonsStyleSays)
{
    using Style = FavoriteButtonModel::Style;
    const SimpleError plain(QStringLiteral("disk on fire"));
    const CloudKitError cloud(CloudKitError::Case::quotaExceeded);
    const struct {
        const char* name;
        Style style;
        const std::exception& error;
        QStringList lines;
    } cases[] = {
        {"library, plain error",
         Style::Library,
         plain,
         {"❌ Failed to toggle favorite: " + plain.description(), "❌ Error details: disk on fire"}},
        {"library, cloud error",
         Style::Library,
         cloud,
         {"❌ Failed to toggle favorite: " + cloud.description(),
          "❌ Error details: " + cloud.localizedDescription(),
          "❌ CloudKit error code: " + QString::number(cloud.code()),
          "❌ CloudKit error: " + cloud.localizedDescription()}},
        {"detail, cloud error", Style::Detail, cloud, {"Failed to toggle favorite: " + cloud.description()}},
        {"detail, plain error", Style::Detail, plain, {"Failed to toggle favorite: " + plain.description()}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FavoriteButtonModel::failureLines(c.style, c.error), c.lines) << c.name;
    }
}

TEST_F(FavoriteButtonTest, aFailedClickKeepsTheStateSendsNoEventAndIsPrinted)
{
    container_->faults().failSave(UserProfileRecord::recordID(CloudRecordID{QStringLiteral("_alice")}),
                                  CloudError(CloudError::Code::quotaExceeded));
    for (const char* type : {"FavoriteButton", "DetailFavoriteButton"}) {
        FavoriteButtonModel* model = make(type, QStringLiteral("v"));
        ASSERT_TRUE(model);
        const QStringList before = eventNames();
        testing::internal::CaptureStdout();
        click();
        const bool ended = processEventsUntil([&] { return !model->isChanging(); });
        const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
        ASSERT_TRUE(ended) << type;
        EXPECT_TRUE(out.contains(QStringLiteral("Failed to toggle favorite: "))) << out.toStdString();
        EXPECT_EQ(out.contains(QStringLiteral("❌ CloudKit error code: ")),
                  QByteArray(type) == "FavoriteButton");
        EXPECT_FALSE(model->isFavorited());
        EXPECT_FALSE(profiles_.isFavorite(QStringLiteral("v")));
        EXPECT_EQ(eventNames(), before) << "no event for a failure";
    }
}

TEST_F(FavoriteButtonTest, aClickDuringAChangeIsIgnoredAndChangesElsewhereShowAtOnce)
{
    FavoriteButtonModel* model = make("DetailFavoriteButton", QStringLiteral("v"));
    ASSERT_TRUE(model);
    container_->faults().setDelay(std::chrono::milliseconds(300));
    click();
    ASSERT_TRUE(model->isChanging());
    click();
    ASSERT_TRUE(processEventsUntil([&] { return !model->isChanging(); }));
    container_->faults().setDelay(std::chrono::milliseconds(0));
    EXPECT_TRUE(model->isFavorited()) << "the second click did not undo the first";
    EXPECT_TRUE(profiles_.isFavorite(QStringLiteral("v")));

    awaitTask(profiles_.removeFavorite(QStringLiteral("v")));
    EXPECT_FALSE(model->isFavorited());
}

TEST_F(FavoriteButtonTest, theLibraryHeartPopsAfterAChangeAndSettlesBack)
{
    FavoriteButtonModel* model = make("FavoriteButton", QStringLiteral("v"));
    ASSERT_TRUE(model);
    QQuickItem* heart = findItem(button_.get(), QStringLiteral("heart"));
    ASSERT_TRUE(heart);
    testing::internal::CaptureStdout();
    click();
    const bool popped = processEventsUntil([&] { return heart->scale() > 1.1; });
    const bool settled = processEventsUntil([&] { return qAbs(heart->scale() - 1.0) < 0.01; });
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(popped);
    EXPECT_TRUE(settled);
    EXPECT_TRUE(model->isFavorited());
}

} // namespace
