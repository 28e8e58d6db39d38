#include "AwaitTask.h"
#include "EventWait.h"
#include "Library.h"
#include "PublishFixture.h"
#include "PublishVistrelSheet.h"
#include "PublishVistrelViewModel.h"
#include "SymbolImage.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

class PublishControllerTest : public PublishFixture {};

} // namespace

TEST_F(PublishControllerTest, PublishesToTheCloudAndClosesItsForm)
{
    awaitTask(controller_.run(QStringLiteral("v1"), fields()));
    EXPECT_EQ(controller_.errorMessage(QStringLiteral("v1")), std::nullopt);
    EXPECT_EQ(overlay_.messageText(), QStringLiteral("Vistrel published successfully!"));
    EXPECT_EQ(overlay_.symbolText(), QStringLiteral("checkmark.circle.fill"));
    EXPECT_TRUE(routed_.isEmpty());
    clock_.advance(StatusOverlay::autoDismissMilliseconds);
    EXPECT_FALSE(overlay_.hasContent());

    // Both clips were made from 0 (the stored time is negative), small then large.
    ASSERT_EQ(encoder_.calls.size(), 2);
    EXPECT_EQ(encoder_.calls[0].output, clipPath(QStringLiteral("-preview.mov")));
    EXPECT_EQ(encoder_.calls[0].size, QSize(640, 400));
    EXPECT_EQ(encoder_.calls[0].startTime, 0);
    EXPECT_TRUE(encoder_.calls[1].isLarge);
    EXPECT_EQ(encoder_.calls[1].size, QSize(1920, 1200));

    Vistrel* saved = library_->fetchVistrel(QStringLiteral("v1"));
    EXPECT_EQ(saved->title(), QStringLiteral("  Dawn  "));
    EXPECT_EQ(saved->categoryIdentifier(), QStringLiteral("sci-fi"));
    EXPECT_EQ(saved->linkTitle(), std::nullopt);

    const QList<SubmissionRecord> sent = awaitTask(submissions_.fetchMySubmissions());
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].title(), QStringLiteral("  Dawn  "));
    EXPECT_EQ(sent[0].tags(), (QStringList{QStringLiteral("sky"), QStringLiteral("sea")}));
    EXPECT_EQ(sent[0].status(), QStringLiteral("pending"));
    EXPECT_EQ(sent[0].categoryIdentifier(), QStringLiteral("sci-fi"));
    EXPECT_EQ(sent[0].linkURL(), QStringLiteral("https://a.com"));
    EXPECT_EQ(sent[0].details(), QStringLiteral("Morning"));

    // Its clips exist now: a second run encodes nothing, and a duplicate is refused by the service.
    routed_ = QStringLiteral("other");
    awaitTask(controller_.run(QStringLiteral("v1"), fields()));
    EXPECT_EQ(encoder_.calls.size(), 2);
    EXPECT_EQ(controller_.errorMessage(QStringLiteral("v1")),
              QStringLiteral("This vistrel has already been submitted"));
    EXPECT_EQ(overlay_.messageText(),
              QStringLiteral("Publishing failed: This vistrel has already been submitted"));
    EXPECT_EQ(routed_, QStringLiteral("other"));
}

TEST_F(PublishControllerTest, FailuresKeepTheFormOpenWithTheirDescription)
{
    encoder_.failure = QStringLiteral("no encoder here");
    writeFile(QStringLiteral("data/Library/Thumbnails/v1-preview.mov"), "small");
    awaitTask(controller_.run(QStringLiteral("v1"), fields()));
    ASSERT_EQ(encoder_.calls.size(), 1); // only the missing large clip
    EXPECT_TRUE(encoder_.calls[0].isLarge);
    EXPECT_EQ(controller_.errorMessage(QStringLiteral("v1")), QStringLiteral("no encoder here"));
    EXPECT_EQ(overlay_.symbolText(), QStringLiteral("xmark.circle.fill"));
    EXPECT_EQ(routed_, QStringLiteral("v1"));
    EXPECT_FALSE(controller_.isPublishing(QStringLiteral("v1")));

    // A vistrel of an older format is refused by the library after the clips.
    encoder_.failure.reset();
    Vistrel* old = library_->fetchVistrel(QStringLiteral("v1"));
    old->setAppVersion(QStringLiteral("2"));
    dataStore().context().save();
    awaitTask(controller_.run(QStringLiteral("v1"), fields()));
    EXPECT_EQ(
        controller_.errorMessage(QStringLiteral("v1")),
        QStringLiteral(
            "This Vistrel is using an old format and can not be published. Recreate it and try again.)"));
    EXPECT_TRUE(awaitTask(submissions_.fetchMySubmissions()).isEmpty());
}

TEST_F(PublishControllerTest, ASecondPublishOfTheSameVistrelIsRefused)
{
    ASSERT_TRUE(controller_.publish(QStringLiteral("v1"), fields()));
    EXPECT_TRUE(controller_.isPublishing(QStringLiteral("v1")));
    EXPECT_FALSE(controller_.publish(QStringLiteral("v1"), fields()));
    EXPECT_TRUE(processEventsUntil([&] { return !controller_.isPublishing(QStringLiteral("v1")); }));
    EXPECT_EQ(awaitTask(submissions_.fetchMySubmissions()).size(), 1);
}

TEST_F(PublishControllerTest, TheFormModelStoresNormalisedFields)
{
    Vistrel* vistrel = library_->fetchVistrel(QStringLiteral("v1"));
    vistrel->setCategoryIdentifier(QStringLiteral("Landscape"));
    vistrel->setTags(QStringLiteral("sky,sea"));
    PublishVistrelViewModel model(controller_, QStringLiteral("v1"), [this] { routed_.clear(); });
    EXPECT_EQ(model.categoryIndex(), -1); // case twins are not the same category
    EXPECT_EQ(model.categoryLabel(), QStringLiteral("Select category"));
    EXPECT_FALSE(model.canPublish());
    model.setCategoryIndex(4);
    EXPECT_EQ(model.categoryLabel(), QStringLiteral("Movies & TV"));
    EXPECT_TRUE(model.canPublish());
    model.setTagsInput(QStringLiteral("sky"));
    EXPECT_FALSE(model.canPublish());
    model.setTagsInput(QStringLiteral("sky calm"));
    EXPECT_EQ(model.tagsCSV(), QStringLiteral("sky,calm"));
    model.setDetailsInput(QString(150, QLatin1Char('d')));
    EXPECT_EQ(model.details().size(), 100);
    model.setLinkTitleInput(QString(30, QLatin1Char('t')));
    EXPECT_EQ(model.linkTitle().size(), 20);
    model.setLinkURLInput(QStringLiteral("http://a.com/?u=http://b"));
    EXPECT_EQ(model.linkURL(), QStringLiteral("https://a.com/?u=http://b"));
    model.setLinkURLInput(QStringLiteral("ftp://a.com"));
    EXPECT_EQ(model.linkURL(), QString());
    EXPECT_TRUE(model.canPublish());
    model.setTitle(QStringLiteral("   "));
    EXPECT_FALSE(model.canPublish());
    model.dismiss();
    EXPECT_TRUE(routed_.isEmpty());
}

TEST_F(PublishControllerTest, AFormStartsFromTheStoredTextsAndAnExactlyMatchingCategory)
{
    struct Case {
        std::optional<QString> categoryIdentifier;
        int categoryIndex;
    };
    const Case cases[] = {{QStringLiteral("sci-fi"), 6},
                          {QStringLiteral("Sci-Fi"), -1},
                          {QStringLiteral("scifi"), -1},
                          {QStringLiteral(" sci-fi"), -1},
                          {QStringLiteral("animals"), 7},
                          {QStringLiteral("other"), 11},
                          {QString(), -1},
                          {std::nullopt, -1}};
    Vistrel* vistrel = library_->fetchVistrel(QStringLiteral("v1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.categoryIdentifier.value_or(QStringLiteral("(none)")).toStdString());
        vistrel->setCategoryIdentifier(c.categoryIdentifier);
        const PublishVistrelViewModel model(controller_, QStringLiteral("v1"), {});
        EXPECT_EQ(model.categoryIndex(), c.categoryIndex);
    }

    // Texts the entity lacks start empty; later changes of the entity do not reach the form.
    vistrel->setTitle(std::nullopt);
    PublishVistrelViewModel model(controller_, QStringLiteral("v1"), {});
    vistrel->setTitle(QStringLiteral("Later"));
    vistrel->setTags(QStringLiteral("late"));
    for (const QString& text :
         {model.title(), model.tagsCSV(), model.details(), model.linkTitle(), model.linkURL()}) {
        EXPECT_TRUE(text.isEmpty()) << text.toStdString();
    }
}

TEST_F(PublishControllerTest, EveryCategoryOfTheFormHasASymbolToDraw)
{
    for (const QString& name : PublishVistrelViewModel::categorySymbols()) {
        EXPECT_FALSE(SymbolImage::themeIconName(name).isEmpty()) << name.toStdString();
    }
}

TEST_F(PublishControllerTest, AFormMadeAfterAFailedRunShowsNoErrorUntilItsOwnRunFails)
{
    encoder_.failure = QStringLiteral("no encoder here");
    PublishVistrelViewModel failed(controller_, QStringLiteral("v1"), {});
    awaitTask(controller_.run(QStringLiteral("v1"), fields()));
    EXPECT_EQ(failed.errorMessage(), QStringLiteral("no encoder here"));

    PublishVistrelViewModel fresh(controller_, QStringLiteral("v1"), {});
    EXPECT_EQ(fresh.errorMessage(), QString());
    EXPECT_FALSE(fresh.isPublishing());
    encoder_.failure = QStringLiteral("still no encoder");
    awaitTask(controller_.run(QStringLiteral("v1"), fields()));
    EXPECT_EQ(fresh.errorMessage(), QStringLiteral("still no encoder"));
}

TEST_F(PublishControllerTest, TheSheetMakesAFreshFormForEachVistrelPutUp)
{
    int closes = 0;
    PublishVistrelSheet sheet(controller_, [&closes] { ++closes; });
    int changes = 0;
    QObject::connect(&sheet, &PublishVistrelSheet::viewModelChanged, [&changes] { ++changes; });
    EXPECT_EQ(sheet.viewModel(), nullptr);

    sheet.present(QStringLiteral("v1"));
    const QPointer<PublishVistrelViewModel> first = sheet.viewModel();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->vistrelId(), QStringLiteral("v1"));
    EXPECT_EQ(first->title(), QStringLiteral("Dawn"));
    first->setTitle(QStringLiteral("Edited"));
    sheet.present(QStringLiteral("v1"));
    EXPECT_EQ(sheet.viewModel(), first);
    EXPECT_EQ(changes, 1);

    // Another vistrel: the old form goes (its view first, then the model once the loop runs).
    sheet.present(QStringLiteral("v2"));
    ASSERT_NE(sheet.viewModel(), nullptr);
    EXPECT_EQ(sheet.viewModel()->vistrelId(), QStringLiteral("v2"));
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(first.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    const QPointer<PublishVistrelViewModel> second = sheet.viewModel();
    sheet.viewModel()->dismiss();
    EXPECT_EQ(closes, 1);
    sheet.present(QString());
    EXPECT_EQ(sheet.viewModel(), nullptr);
    // A closed form's model stays while its view fades out, until the next form is put up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(second.isNull());
    sheet.present(QStringLiteral("v1"));
    EXPECT_EQ(sheet.viewModel()->title(), QStringLiteral("Dawn"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

TEST_F(PublishControllerTest, TheLibraryRefusesInOrderBeforeAnyUpload)
{
    writeFile(QStringLiteral("data/Library/Thumbnails/v1-preview.mov"), "small");
    struct Case {
        std::optional<QString> appVersion;
        std::optional<QString> checksum;
        QString message;
    };
    const QString largePreview = clipPath(QStringLiteral("-preview-large.mov"));
    const Case cases[] = {
        {QStringLiteral("2"), std::nullopt,
         QStringLiteral(
             "This Vistrel is using an old format and can not be published. Recreate it and try again.)")},
        {std::nullopt, QStringLiteral("c0ffee"),
         QStringLiteral(
             "This Vistrel is using an old format and can not be published. Recreate it and try again.)")},
        {QStringLiteral("3"), std::nullopt, QStringLiteral("Vistrel is missing checksum")},
        {QStringLiteral("3"), QString(""), QStringLiteral("Vistrel is missing checksum")},
        {QStringLiteral("3"), QStringLiteral("c0ffee"),
         QStringLiteral("Large preview file does not exist at ") + largePreview},
    };
    Vistrel* vistrel = library_->fetchVistrel(QStringLiteral("v1"));
    for (const Case& c : cases) {
        vistrel->setAppVersion(c.appVersion);
        vistrel->setChecksum(c.checksum);
        try {
            awaitTask(library_->publish(*vistrel, submissions_, [](double) {}));
            ADD_FAILURE() << c.message.toStdString();
        } catch (const SimpleError& error) {
            EXPECT_EQ(error.localizedDescription(), c.message);
        }
    }
    EXPECT_TRUE(awaitTask(submissions_.fetchMySubmissions()).isEmpty());

    // Only a legacy thumbnail: it is found and uploaded.
    QFile::rename(root() + QStringLiteral("/Library/Thumbnails/v1.heic"),
                  root() + QStringLiteral("/Library/Thumbnails/v1.jpg"));
    writeFile(QStringLiteral("data/Library/Thumbnails/v1-preview-large.mov"), "large clip");
    awaitTask(library_->publish(*vistrel, submissions_, [](double) {}));
    EXPECT_EQ(awaitTask(submissions_.fetchMySubmissions()).size(), 1);
}
