#include "Appearance.h"
#include "CloudRecordArchive.h"
#include "DetailWindowTest.h"
#include "EasedSamples.h"
#include "PageScrollInput.h"
#include "QuickItemFactory.h"
#include "Router.h"
#include "SteppedClock.h"
#include "SystemColors.h"
#include "TimingCurves.h"
#include "VideoRenderItem.h"
#include "VistrelDetailHeroOverlayModel.h"
#include "VistrelDetailViewModel.h"

#include <QPointer>
#include <QtQml/qqmlextensionplugin.h>
#include <atomic>
#include <cmath>
#include <thread>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Vistrel_AppPlugin)

namespace {

using AuthorState = VistrelDetailHeroOverlayModel::AuthorState;

VistrelRecord sized(qint64 width, qint64 height)
{
    VistrelRecord record{QStringLiteral("v")};
    record.setWidth(width);
    record.setHeight(height);
    return record;
}

// Every item under `root` with that object name.
QList<QQuickItem*> findItems(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> found;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name) {
            found.append(child);
        }
        found.append(findItems(child, name));
    }
    return found;
}

} // namespace

TEST(VistrelDetailHeroOverlay, FactsNameTheResolutionTierFromTheShorterSide)
{
    const struct {
        qint64 width;
        qint64 height;
        const char* fact;
    } cases[] = {
        {1920, 1080, "HD (1920 × 1080)"},
        {1080, 1920, "HD (1080 × 1920)"},
        {1439, 2560, "HD (1439 × 2560)"},
        {2560, 1440, "QHD (2560 × 1440)"},
        {3840, 2160, "4K (3840 × 2160)"},
        {5120, 2880, "5K+ (5120 × 2880)"},
        {1280, 719, "1280 × 719"},
        {1280, 600, "1280 × 600"},
        {12000, 12000, "5K+ (12000 × 12000)"},
        {2584, 1080, "HD (2584 × 1080)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VistrelDetailHeroOverlayModel::factItems(sized(c.width, c.height)),
                  QStringList{QString::fromUtf8(c.fact)})
            << c.width << "x" << c.height;
    }
}

TEST(VistrelDetailHeroOverlay, EachFactOnlyWhenTheRecordHasIt)
{
    VistrelRecord record = sized(0, 1080);
    EXPECT_EQ(VistrelDetailHeroOverlayModel::factItems(record), QStringList());
    record.setFileSize(48'200'000);
    record.setDuration(75);
    // No resolution without both sides; size and duration still follow.
    EXPECT_EQ(VistrelDetailHeroOverlayModel::factItems(record), (QStringList{"48.2 MB", "01:15"}));
    record.setDuration(0);
    record.setWidth(1920);
    EXPECT_EQ(VistrelDetailHeroOverlayModel::factItems(record), (QStringList{"HD (1920 × 1080)", "48.2 MB"}));
}

TEST(VistrelDetailHeroOverlay, OnlyWebAddressesWithAHostGetALinkButton)
{
    const struct {
        const char* name;
        std::optional<QString> text;
        std::optional<QUrl> url;
    } cases[] = {
        {"trimmed https", QStringLiteral("  https://example.org/aurora\n"), QUrl("https://example.org/aurora")},
        {"http", QStringLiteral("http://example.org"), QUrl("http://example.org")},
        {"upper-case scheme", QStringLiteral("HTTPS://example.org"), QUrl("HTTPS://example.org")},
        {"none", std::nullopt, std::nullopt},
        {"blank", QStringLiteral(" \n\t "), std::nullopt},
        {"ftp", QStringLiteral("ftp://example.org/file"), std::nullopt},
        {"javascript", QStringLiteral("javascript:alert(1)"), std::nullopt},
        {"file", QStringLiteral("file:///etc/passwd"), std::nullopt},
        {"no host", QStringLiteral("https:///path"), std::nullopt},
        {"no scheme", QStringLiteral("example.org"), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VistrelDetailHeroOverlayModel::linkURL(c.text), c.url) << c.name;
    }
}

TEST(VistrelDetailHeroOverlay, OnlyAPublicProfileWithANameShowsIt)
{
    const struct {
        const char* name;
        bool isPublic;
        std::optional<QString> displayName;
        const char* shown;
    } cases[] = {
        {"public", true, QStringLiteral("Alice"), "Alice"},
        {"private", false, QStringLiteral("Alice"), "Vistrel User"},
        {"public, empty name", true, QString(), "Vistrel User"},
        {"public, no name", true, std::nullopt, "Vistrel User"},
    };
    for (const auto& c : cases) {
        UserProfileRecord profile{QStringLiteral("profile-_alice")};
        profile.setIsPublic(c.isPublic);
        profile.setDisplayName(c.displayName);
        EXPECT_EQ(VistrelDetailHeroOverlayModel::authorName(profile), c.shown) << c.name;
    }
}

namespace {

// The detail page and its overlays in a real window over the application's services on the embedded
// cloud, which publishes "aurora" (titled "Aurora Ridge", with media) and the public profile of "_alice".
class VistrelDetailPageTest : public DetailWindowTest {
protected:
    VistrelDetailPageTest()
    {
        CloudFixtureBuilder::Vistrel aurora;
        aurora.name = QStringLiteral("aurora");
        aurora.title = QStringLiteral("Aurora Ridge");
        aurora_ = withAuthor(builder_.addVistrel(aurora), QStringLiteral("_alice"));
        CloudFixtureBuilder::Vistrel cove;
        cove.name = QStringLiteral("cove");
        cove.title = QStringLiteral("Quiet Cove");
        cove_ = builder_.addVistrel(cove);
        builder_.addProfile(QStringLiteral("_alice"), QStringLiteral("Alice"), true);
        showWindow(QSize(1280, 800), Qt::black);
    }

    // The published vistrel as changed, saved by its curator.
    VistrelRecord republish(const VistrelRecord& changed)
    {
        SqliteCloudDatabase& database = container_->embedded();
        const QString previous = database.currentUserRecordID().recordName;
        database.setCurrentUserRecordName(CloudFixtureBuilder::curatorRecordName());
        const VistrelRecord saved(database.save(changed.record()));
        database.setCurrentUserRecordName(previous);
        return saved;
    }
    VistrelRecord withAuthor(VistrelRecord published, const QString& author)
    {
        published.setAuthor(CloudReference{CloudRecordID{author}});
        return republish(published);
    }

    // The page's copy of a published vistrel, as a shelf holds it: the title it had then.
    static VistrelRecord pageCopy(const VistrelRecord& published, const QString& title)
    {
        VistrelRecord copy(CloudRecordArchive::unarchive(CloudRecordArchive::archive(published.record())));
        copy.setTitle(title);
        return copy;
    }

    QQuickItem* makeOverlay(const VistrelRecord& vistrel)
    {
        auto model = std::make_unique<VistrelDetailHeroOverlayModel>();
        model->setServices(&services());
        model->setVistrel(vistrel);
        QQuickItem* item = makeQuickItem(
            *view_.engine(), "import QtQuick\nimport Vistrel.App\nVistrelDetailHeroOverlayView {}",
            {{QStringLiteral("model"), QVariant::fromValue(model.get())}}, view_.rootObject());
        item->setSize(QSizeF(1280, 600));
        shown_.reset(item);
        overlayModel_ = std::move(model);
        return item;
    }

    static VistrelDetailHeroOverlayModel* modelOf(QQuickItem* overlay)
    {
        return overlay->property("model").value<VistrelDetailHeroOverlayModel*>();
    }

    // aurora's page, with cove's related section laid out under the hero that fills the window; false when
    // it never was.
    bool openWithTheRelatedSectionBelow(QQuickItem*& page, QQuickItem*& scroller, QQuickItem*& related)
    {
        page = makePage({aurora_, cove_}, QStringLiteral("aurora"));
        QQuickItem* view = page ? findItem(page, QStringLiteral("detailScrollView")) : nullptr;
        scroller = view ? view->property("scrollView").value<QQuickItem*>() : nullptr;
        return scroller &&
               QTest::qWaitFor([&] { return (related = findItem(page, QStringLiteral("relatedSection"))); },
                               20000) &&
               QTest::qWaitFor([&] { return !relatedShows(*related); }, 20000);
    }
    bool relatedShows(const QQuickItem& related) const
    {
        return related.mapToScene(QPointF(0, 0)).y() < view_.height() - 40;
    }

    VistrelRecord aurora_{QStringLiteral("aurora")};
    VistrelRecord cove_{QStringLiteral("cove")};
    std::unique_ptr<VistrelDetailHeroOverlayModel> overlayModel_;
};

} // namespace

TEST_F(VistrelDetailPageTest, TheFreshRecordReplacesThePagesCopyAndThePublicAuthorShows)
{
    // Before its first appearance the overlay shows the page's copy and waits for the author.
    VistrelDetailHeroOverlayModel unshown;
    unshown.setServices(&services());
    unshown.setVistrel(pageCopy(aurora_, QStringLiteral("Stale Title")));
    EXPECT_EQ(unshown.title(), "Stale Title");
    EXPECT_EQ(unshown.authorState(), AuthorState::Loading);
    EXPECT_FALSE(unshown.hasLoadedPageData());

    QQuickItem* overlay = makeOverlay(pageCopy(aurora_, QStringLiteral("Stale Title")));
    VistrelDetailHeroOverlayModel* model = modelOf(overlay);
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->hasLoadedPageData());

    ASSERT_TRUE(QTest::qWaitFor([&] { return model->title() == "Aurora Ridge"; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->authorState() == AuthorState::Loaded; }, 20000));
    EXPECT_EQ(model->authorName(), "Alice");
    EXPECT_EQ(findItem(overlay, QStringLiteral("detailTitle"))->property("text").toString(), "Aurora Ridge");
    QQuickItem* chip = findItem(overlay, QStringLiteral("authorChip"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chip->isVisible() && chip->opacity() == 1; }, 20000));
    EXPECT_EQ(findItem(overlay, QStringLiteral("detailDownloadButton"))->property("vistrelId").toString(),
              "aurora");

    // The chip opens the author's profile page and records the page view once.
    click(chip);
    ASSERT_EQ(services().router().browserRoute().size(), 1);
    EXPECT_EQ(services().router().browserRoute().first(), BrowserRoute::userProfile(QStringLiteral("_alice")));
    int tracked = 0;
    for (const RecordingAnalyticsClient::Call& call : events()) {
        tracked += call.eventType == "page_viewed" &&
                   call.properties.value_or(QVariantMap()).value("page") == "user_profile";
    }
    EXPECT_EQ(tracked, 1);
}

namespace {

class SteppedVistrelDetailPageTest : public SteppedClock, public VistrelDetailPageTest {};

} // namespace

// The fresh record's title fades in over the page copy's fading out, on the ease-in-out curve over 0.3 s;
// what the fresh record leaves as it was does not fade.
TEST_F(SteppedVistrelDetailPageTest, TheFreshRecordsTitleFadesInOverTheOldOne)
{
    QQuickItem* overlay = makeOverlay(pageCopy(aurora_, QStringLiteral("Stale Title")));
    VistrelDetailHeroOverlayModel* model = modelOf(overlay);
    QQuickItem* title = findItem(overlay, QStringLiteral("detailTitle"));
    QQuickItem* facts = findItem(overlay, QStringLiteral("facts"));
    ASSERT_TRUE(title && facts);
    QQuickItem* incoming = findItem(title, QStringLiteral("incomingText"));
    QQuickItem* outgoing = findItem(title, QStringLiteral("outgoingText"));
    QQuickItem* outgoingFacts = findItem(facts, QStringLiteral("outgoingText"));
    ASSERT_TRUE(incoming && outgoing && outgoingFacts);
    EXPECT_FALSE(outgoing->isVisible());
    const QString shownFacts = facts->property("text").toString();
    ASSERT_FALSE(shownFacts.isEmpty());
    const QRect titleBox = title->mapRectToScene(title->boundingRect()).toAlignedRect();

    ASSERT_TRUE(QTest::qWaitFor([&] { return model->title() == "Aurora Ridge"; }, 20000));
    EXPECT_EQ(incoming->property("text").toString(), "Aurora Ridge");
    EXPECT_EQ(outgoing->property("text").toString(), "Stale Title");
    constexpr int frame = 20;
    EasedSamples progress;
    QImage middle;
    for (int elapsed = frame; elapsed < 300; elapsed += frame) {
        clock.step(frame, frame);
        progress.append({double(elapsed), incoming->opacity()});
        EXPECT_NEAR(outgoing->opacity(), 1 - incoming->opacity(), 1e-6) << elapsed;
        if (elapsed == 160) {
            EXPECT_TRUE(outgoing->isVisible() && incoming->isVisible());
            EXPECT_GT(outgoing->opacity(), 0.3);
            EXPECT_GT(incoming->opacity(), 0.3);
            const QImage window = view_.grabWindow();
            window.save(QStringLiteral(VISTREL_SCREENSHOTS_DIR "/detail-overlay-fresh-title-midway.png"));
            middle = window.copy(titleBox);
        }
    }
    EXPECT_TRUE(liesOnCurve(progress, TimingCurves::easeInEaseOut(), 300, frame))
        << ::testing::PrintToString(progress);
    EXPECT_EQ(facts->property("text").toString(), shownFacts);
    EXPECT_FALSE(outgoingFacts->isVisible()) << "unchanged facts do not fade";

    clock.step(4 * frame, frame);
    EXPECT_FALSE(outgoing->isVisible());
    EXPECT_EQ(incoming->opacity(), 1);
    // On screen: only the new title at the end, as an overlay made for the fresh record draws it; the old
    // one's strokes too mid-change.
    const QImage end = view_.grabWindow().copy(titleBox);
    makeOverlay(aurora_);
    QTest::qWait(300);
    clock.step(400, frame);
    EXPECT_EQ(view_.grabWindow().copy(titleBox), end);
    EXPECT_NE(middle, end);
}

TEST_F(VistrelDetailPageTest, AnAuthorWithoutAProfileIsALegacyUserAndTheLoadsRunOnce)
{
    testing::internal::CaptureStdout();
    QQuickItem* overlay = makeOverlay(withAuthor(aurora_, QStringLiteral("_bob")));
    VistrelDetailHeroOverlayModel* model = modelOf(overlay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->authorState() == AuthorState::Failed; }, 20000));
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_EQ(out.count(QStringLiteral("Failed to load author profile: ")), 1) << out.toStdString();
    QQuickItem* legacy = findItem(overlay, QStringLiteral("legacyUser"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return legacy->isVisible() && legacy->opacity() == 1; }, 20000));
    EXPECT_EQ(legacy->property("text").toString(), "Legacy User");

    // Appearing again starts nothing.
    testing::internal::CaptureStdout();
    model->appear();
    QTest::qWait(50);
    EXPECT_EQ(QString::fromStdString(testing::internal::GetCapturedStdout()), "");
    EXPECT_EQ(model->authorState(), AuthorState::Failed);
}

TEST_F(VistrelDetailPageTest, TheLinkButtonOpensTheTrimmedAddressOnly)
{
    VistrelRecord linked = aurora_;
    linked.setLinkURL(QStringLiteral("  https://example.org/aurora \n"));
    linked.setDetails(QStringLiteral("Green light over a ridge at night, slowly folding."));
    // Published so, the fresh copy that replaces the page's keeps the link.
    linked = republish(linked);
    QQuickItem* overlay = makeOverlay(linked);
    VistrelDetailHeroOverlayModel* model = modelOf(overlay);
    QList<QUrl> opened;
    model->setLinkOpener([&](const QUrl& url) { opened.append(url); });
    QQuickItem* button = findItem(overlay, QStringLiteral("linkButton"));
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(model->linkTitle(), "Link");
    click(button);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/aurora"))});

    // The whole overlay: title, facts, the author's chip, then link, heart and download.
    QQuickItem* chip = findItem(overlay, QStringLiteral("authorChip"));
    QQuickItem* loading = findItem(overlay, QStringLiteral("authorLoading"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chip->opacity() == 1 && !loading->isVisible(); }, 20000));
    EXPECT_TRUE(button->isVisible());
    screenshot(QStringLiteral("detail-overlay"), overlay,
               {"detailTitle", "facts", "authorChip", "linkButton", "detailFavoriteButton", "detailDownloadButton"});

    // Published so: the overlay's fresh copy of the record would otherwise bring the safe link back.
    VistrelRecord unsafe = linked;
    unsafe.setLinkURL(QStringLiteral("javascript:alert(1)"));
    unsafe = republish(unsafe);
    EXPECT_FALSE(findItem(makeOverlay(unsafe), QStringLiteral("linkButton"))->isVisible());
}

// The bottom row 48 in from the sides and 90 up from the bottom, its title block and buttons centred on
// each other; the title plain white text, bold at 40.
TEST_F(VistrelDetailPageTest, TheOverlaysBottomRowStandsAtItsMarginsWithItsPartsCentredOnEachOther)
{
    VistrelRecord described = aurora_;
    described.setLinkURL(QStringLiteral("https://example.org/aurora"));
    described.setDetails(QStringLiteral("Green light over a ridge at night, slowly folding."));
    QQuickItem* overlay = makeOverlay(republish(described));
    QQuickItem* titleBlock = findItem(overlay, QStringLiteral("titleBlock"));
    QQuickItem* actions = findItem(overlay, QStringLiteral("actionButtons"));
    QQuickItem* title = findItem(overlay, QStringLiteral("detailTitle"));
    ASSERT_TRUE(titleBlock && actions && title);
    ASSERT_TRUE(QTest::qWaitFor([&] { return findItem(overlay, QStringLiteral("detailDescription"))->isVisible(); }, 20000));
    QTest::qWait(300);
    const QRectF block = titleBlock->mapRectToItem(overlay, titleBlock->boundingRect());
    const QRectF buttons = actions->mapRectToItem(overlay, actions->boundingRect());
    EXPECT_EQ(block.left(), 48);
    EXPECT_EQ(buttons.right(), overlay->width() - 48);
    EXPECT_EQ(std::max(block.bottom(), buttons.bottom()), overlay->height() - 90);
    EXPECT_GT(block.height(), buttons.height() + 20);
    EXPECT_NEAR(block.center().y(), buttons.center().y(), 0.5);
    EXPECT_EQ(title->property("font").value<QFont>().pixelSize(), 40);
    EXPECT_TRUE(title->property("font").value<QFont>().bold());
    EXPECT_EQ(title->property("color").value<QColor>(), QColor(Qt::white));
    EXPECT_FALSE(title->property("layer").value<QObject*>()->property("enabled").toBool()) << "no shadow";
    // The divider between the facts and the author is the standard one.
    QQuickItem* divider = findItem(overlay, QStringLiteral("factsDivider"));
    ASSERT_TRUE(divider && divider->isVisible());
    EXPECT_EQ(divider->property("color").value<QColor>(),
              PaletteColors::forAppearance(Appearance::shared().name()).separator);
}

// The facts keep one line while there is room and wrap beside the author inside the title block on a
// narrow window.
TEST_F(VistrelDetailPageTest, TheFactsWrapInsideTheTitleBlockOnANarrowWindow)
{
    QQuickItem* overlay = makeOverlay(republish(aurora_));
    QQuickItem* facts = findItem(overlay, QStringLiteral("facts"));
    QQuickItem* titleBlock = findItem(overlay, QStringLiteral("titleBlock"));
    QQuickItem* author = findItem(overlay, QStringLiteral("authorSection"));
    QQuickItem* chip = findItem(overlay, QStringLiteral("authorChip"));
    ASSERT_TRUE(facts && titleBlock && author && chip);
    // The author's chip settles first: its width moves the facts' room.
    ASSERT_TRUE(QTest::qWaitFor([&] { return facts->isVisible() && chip->opacity() == 1; }, 20000));
    QTest::qWait(400);
    const qreal oneLine = facts->height();
    overlay->setWidth(560);
    ASSERT_TRUE(QTest::qWaitFor([&] { return facts->height() > oneLine * 1.5; }, 5000))
        << "the facts kept one line of " << facts->width() << " px in a block of " << titleBlock->width();
    const QRectF shown = facts->mapRectToItem(titleBlock, facts->boundingRect());
    EXPECT_GT(shown.width(), 0);
    EXPECT_LE(shown.right(), author->mapRectToItem(titleBlock, author->boundingRect()).left());
    EXPECT_LE(shown.right(), titleBlock->width() + 0.5);
    overlay->setWidth(1280);
    EXPECT_TRUE(QTest::qWaitFor([&] { return qFuzzyCompare(facts->height(), oneLine); }, 5000));
}

TEST_F(VistrelDetailPageTest, ThePageShowsTheSelectedVistrelAndTracksItOnce)
{
    QQuickItem* page = makePage({aurora_, cove_, aurora_}, QStringLiteral("cove"));
    ASSERT_TRUE(page);
    auto* model = page->property("viewModel").value<VistrelDetailViewModel*>();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->items().size(), 2);
    EXPECT_EQ(page->property("navigationTitle").toString(), "Quiet Cove");
    QQuickItem* overlay = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QQuickItem* candidate : findItems(page, QStringLiteral("detailOverlay"))) {
                if (modelOf(candidate)->vistrelId() == "cove" && candidate->isVisible()) {
                    overlay = candidate;
                }
            }
            return overlay != nullptr;
        },
        20000));
    // The carousel settles on the selected page and stays there.
    QQuickItem* hero = findItem(page, QStringLiteral("detailHero"));
    ASSERT_TRUE(hero);
    QObject* carousel = hero->property("carousel").value<QObject*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return carousel->property("model").value<QObject*>()->property("currentIndex") == 1; }, 20000));
    QTest::qWait(500);
    EXPECT_EQ(page->property("navigationTitle").toString(), "Quiet Cove");
    QStringList viewed;
    for (const RecordingAnalyticsClient::Call& call : events()) {
        if (call.eventType == "vistrel_viewed") {
            viewed.append(call.properties.value_or(QVariantMap()).value("vistrel_id").toString());
        }
    }
    EXPECT_EQ(viewed, QStringList{"cove"});
    // Each overlay slot shows the page it holds now, not the one it was made for.
    const QHash<QString, QString> titles{{"aurora", "Aurora Ridge"}, {"cove", "Quiet Cove"}};
    for (QQuickItem* shown : findItems(page, QStringLiteral("detailOverlay"))) {
        const QString id = modelOf(shown)->vistrelId();
        ASSERT_TRUE(titles.contains(id)) << id.toStdString();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return findItem(shown, QStringLiteral("detailTitle"))->property("text") == titles.value(id); },
            20000))
            << id.toStdString();
    }
    const QStringList regions{"detailTitle", "facts", "detailDownloadButton", "detailFavoriteButton", "authorSection"};
    // Light, then dark: the atmosphere's base colour follows the appearance.
    Appearance::shared().forceDark(false);
    QTest::qWait(300);
    screenshot(QStringLiteral("detail-page"), page, regions);
    Appearance::shared().forceDark(true);
    QTest::qWait(300);
    screenshot(QStringLiteral("detail-page-dark"), page, regions);
    // Below the hero, where the related section stands on the page's base colour.
    QObject* scroller = findItem(page, QStringLiteral("detailScrollView"))->property("scrollView").value<QObject*>();
    scroller->setProperty("contentY", 600);
    QTest::qWait(300);
    const QColor darkBase = screenshot(QStringLiteral("detail-related-dark"), page, {"relatedHeading"}).pixelColor(640, 795);
    Appearance::shared().forceDark(false);
    QTest::qWait(300);
    const QColor lightBase = screenshot(QStringLiteral("detail-related-light"), page, {"relatedHeading"}).pixelColor(640, 795);
    Appearance::shared().forceDark(std::nullopt);
    EXPECT_GT(lightBase.lightness(), darkBase.lightness() + 60) << lightBase.name().toStdString() << " "
                                                               << darkBase.name().toStdString();
}

TEST_F(VistrelDetailPageTest, TheCachedButtonsShowTheirPressedStateAndLetItGo)
{
    QQuickItem* overlay = makeOverlay(aurora_);
    QQuickItem* cached = findItem(overlay, QStringLiteral("cachedActionButtons"));
    QQuickItem* download = findItem(overlay, QStringLiteral("detailDownloadButton"));
    ASSERT_TRUE(cached && download);
    EXPECT_TRUE(cached->property("layer").value<QObject*>()->property("enabled").toBool());
    ASSERT_TRUE(QTest::qWaitFor([&] { return download->isVisible() && download->width() > 0; }, 20000));
    // The buttons stand centred on the title block, which grows as the author arrives.
    QQuickItem* chip = findItem(overlay, QStringLiteral("authorChip"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chip->opacity() == 1; }, 20000));
    QTest::qWait(300);
    // The capsule's fill beside the symbol, clear of the label.
    const QPoint fill = download->mapToScene(QPointF(8, download->height() / 2)).toPoint();
    const QPoint centre = download->mapToScene(QPointF(download->width() / 2, download->height() / 2)).toPoint();
    QTest::qWait(100);
    const QColor shown = view_.grabWindow().pixelColor(fill);
    QTest::mousePress(&view_, Qt::LeftButton, {}, centre);
    ASSERT_TRUE(QTest::qWaitFor([&] { return download->property("down").toBool(); }, 5000));
    QTest::qWait(100);
    const QColor pressed = view_.grabWindow().pixelColor(fill);
    // Let go off the button, so that it is not clicked.
    QTest::mouseMove(&view_, QPoint(10, 10));
    QTest::mouseRelease(&view_, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::qWait(100);
    const QColor released = view_.grabWindow().pixelColor(fill);
    // Over the window's black, the pressed fill at 0.8 is darker.
    EXPECT_LT(pressed.lightness(), shown.lightness() - 10) << shown.name().toStdString() << " "
                                                           << pressed.name().toStdString();
    EXPECT_EQ(released, shown) << released.name().toStdString();
}

TEST_F(VistrelDetailPageTest, TheVignetteAndCompositeOverTheMediaAreOneTextureOnWholePixels)
{
    QQuickItem* page = makePage({aurora_}, QStringLiteral("aurora"));
    ASSERT_TRUE(page);
    QQuickItem* over = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (over = findItem(page, QStringLiteral("atmosphereOverMedia"))); }, 20000));
    QQuickItem* media = findItem(page, QStringLiteral("heroMedia"));
    QQuickItem* composite = findItem(page, QStringLiteral("atmosphereComposite"));
    ASSERT_TRUE(media && composite);
    EXPECT_TRUE(over->property("layer").value<QObject*>()->property("enabled").toBool());
    EXPECT_FALSE(composite->property("layer").value<QObject*>()->property("enabled").toBool());
    QObject* scroller = findItem(page, QStringLiteral("detailScrollView"))->property("scrollView").value<QObject*>();
    // At rest, and scrolled by a fraction of a pixel so that media and composite stand off the pixel grid.
    for (const double offset : {0.0, 123.5, 301.25}) {
        scroller->setProperty("contentY", offset);
        QTest::qWait(100);
        const QRectF texture = over->mapRectToScene(QRectF(0, 0, over->width(), over->height()));
        EXPECT_EQ(texture.y(), std::round(texture.y())) << offset;
        EXPECT_EQ(texture.height(), std::round(texture.height())) << offset;
        EXPECT_TRUE(texture.contains(media->mapRectToScene(QRectF(0, 0, media->width(), media->height()))))
            << offset;
        if (composite->isVisible()) {
            EXPECT_TRUE(texture.contains(
                composite->mapRectToScene(QRectF(0, 0, composite->width(), composite->height()))))
                << offset;
        }
    }
}

TEST_F(VistrelDetailPageTest, NoVistrelsShowTheEmptyState)
{
    QQuickItem* page = makePage({}, QString());
    ASSERT_TRUE(page);
    QQuickItem* empty = findItem(page, QStringLiteral("detailEmptyState"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->property("title").toString(), "Vistrel Not Available");
    EXPECT_EQ(empty->property("message").toString(), "This vistrel could not be loaded.");
    EXPECT_EQ(empty->property("actionTitle").toString(), "");
    EXPECT_EQ(page->property("navigationTitle").toString(), "Vistrel");
    for (const RecordingAnalyticsClient::Call& call : events()) {
        EXPECT_NE(call.eventType, "vistrel_viewed");
    }
    QTest::qWait(200);
    screenshot(QStringLiteral("detail-empty"), page, {"detailEmptyState"});
}

TEST_F(VistrelDetailPageTest, TheRelatedSectionLoadsThenShowsItsCardsAndATapReplacesThePage)
{
    for (const char* name : {"ember", "fjord", "glacier", "harbor"}) {
        CloudFixtureBuilder::Vistrel related;
        related.name = QString::fromUtf8(name);
        related.title = QStringLiteral("Ridge ") + QString::fromUtf8(name);
        related.keywords = {QStringLiteral("ridge")};
        builder_.addVistrel(related);
    }
    VistrelRecord current = aurora_;
    current.setKeywords({QStringLiteral("Ridge")});
    // The keyword queries wait until the loading state is on record.
    const auto held = std::make_shared<std::atomic<bool>>(true);
    container_->faults().setBeforeCall([held](const QString& name) {
        while (name == QLatin1String("query") && *held) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    // Whatever happens below, the queries go on.
    const std::unique_ptr<void, std::function<void(void*)>> release(held.get(), [held](void*) { *held = false; });
    services().router().push(BrowserRoute::vistrelDetail(current));
    // The cards' thumbnails: a hover preview shows only over a loaded one.
    services().installImageProviders(*view_.engine());
    QQuickItem* page = makePage({current}, QStringLiteral("aurora"));
    ASSERT_TRUE(page);
    QObject* scroller = findItem(page, QStringLiteral("detailScrollView"))->property("scrollView").value<QObject*>();
    QQuickItem* loading = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (loading = findItem(page, QStringLiteral("relatedLoading"))) && loading->isVisible(); }, 20000));
    scroller->setProperty("contentY", 420);
    QTest::qWait(400);
    screenshot(QStringLiteral("detail-related-loading"), page, {"relatedHeading", "relatedLoading"});

    EXPECT_TRUE(loading->isVisible());
    EXPECT_TRUE(findItems(page, QStringLiteral("relatedCard")).isEmpty());
    *held = false;
    QList<QQuickItem*> cards;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            cards = findItems(page, QStringLiteral("relatedCard"));
            return cards.size() == 4 && !loading->isVisible();
        },
        30000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QQuickItem* card : cards) {
                if (card->property("thumbnail").toUrl().isEmpty() || !card->property("settled").toBool()) {
                    return false;
                }
            }
            return true;
        },
        30000));
    scroller->setProperty("contentY", 420);
    QTest::mouseMove(&view_, QPoint(4, 4));
    QTest::qWait(800);
    screenshot(QStringLiteral("detail-related"), page, {"relatedHeading", "relatedGrid"});

    // The pointer on a card promotes it and plays its preview clip over its thumbnail.
    const QPointF onCard = cards.first()->mapToScene(QPointF(cards.first()->width() / 2, cards.first()->height() / 2));
    QTest::mouseMove(&view_, onCard.toPoint());
    VideoRenderItem* clip = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QQuickItem* preview = findItem(page, QStringLiteral("relatedCardPreview"));
            clip = preview ? qobject_cast<VideoRenderItem*>(findItem(preview, QStringLiteral("video"))) : nullptr;
            return clip && clip->isVisible() && clip->framesDrawn() > 5;
        },
        30000))
        << "preview " << (findItem(page, QStringLiteral("relatedCardPreview")) != nullptr) << " frames "
        << (clip ? clip->framesDrawn() : -1);
    // Found anew each time: a busy machine may let the card go and lift it again.
    QPointer<QQuickItem> promoted;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            promoted = findItem(page, QStringLiteral("relatedPromotedCard"));
            return promoted && promoted->property("settled").toBool();
        },
        10000));
    ASSERT_TRUE(promoted);
    screenshot(QStringLiteral("card-hover-preview"), page, {"relatedPromotedCard", "relatedCardPreview"});
    QTest::mouseMove(&view_, QPoint(4, 4));
    EXPECT_TRUE(QTest::qWaitFor([&] { return findItem(page, QStringLiteral("relatedCardPreview")) == nullptr; }, 10000))
        << "the preview goes with the pointer";

    // A real click on a card puts its page in place of this one.
    click(cards.first());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<BrowserRoute> path = services().router().browserRoute();
            return path.size() == 1 && path.first().kind() == BrowserRoute::Kind::vistrelDetailSequence;
        },
        20000));
    EXPECT_EQ(services().router().browserRoute().first().sequence()->vistrels.size(), 4);
}

// The page takes the keyboard as it appears: Page Down, Space, Down and End bring the related section into
// view, Home goes back to the hero.
TEST_F(VistrelDetailPageTest, ThePageKeysBringTheRelatedSectionIntoViewAndHomeGoesBack)
{
    QQuickItem* page = nullptr;
    QQuickItem* scroller = nullptr;
    QQuickItem* related = nullptr;
    ASSERT_TRUE(openWithTheRelatedSectionBelow(page, scroller, related));
    const auto relatedShows = [&] { return this->relatedShows(*related); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return scroller->hasActiveFocus(); }, 20000))
        << "the keyboard is with " << view_.activeFocusItem();

    const struct {
        const char* name;
        Qt::Key key;
    } cases[] = {{"Page Down", Qt::Key_PageDown},
                 {"Space", Qt::Key_Space},
                 {"Down", Qt::Key_Down},
                 {"End", Qt::Key_End}};
    for (const auto& c : cases) {
        scroller->setProperty("contentY", 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !relatedShows(); }, 20000)) << c.name;
        for (int i = 0; i < 60 && !relatedShows(); ++i) {
            QTest::keyClick(&view_, c.key);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(relatedShows()) << c.name << ": the page stayed at "
                                    << scroller->property("contentY").toDouble();
    }
    screenshot(QStringLiteral("detail-keys-end"), page, {"relatedSection"});
    QTest::keyClick(&view_, Qt::Key_Home);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !relatedShows(); }, 20000));
    EXPECT_EQ(scroller->property("contentY").toDouble(), 0);
}

TEST_F(VistrelDetailPageTest, TheWheelOverTheHeroBringsTheRelatedSectionIntoView)
{
    QQuickItem* page = makePage({aurora_, cove_}, QStringLiteral("aurora"));
    ASSERT_TRUE(page);
    auto* scroller =
        findItem(page, QStringLiteral("detailScrollView"))->property("scrollView").value<QQuickItem*>();
    ASSERT_NE(scroller, nullptr);
    QQuickItem* related = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (related = findItem(page, QStringLiteral("relatedSection"))); }, 20000));
    const auto relatedShows = [&] { return related->mapToScene(QPointF(0, 0)).y() < view_.height() - 40; };
    // Once laid out, the hero fills the window and the section is under it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !relatedShows(); }, 20000));

    const QPoint overHero(view_.width() / 2, view_.height() / 3);
    PageScrollInput input(view_, *scroller);
    EXPECT_TRUE(input.scrollUntil(PageScrollInput::Kind::wheel, overHero, relatedShows))
        << "the page stayed at " << scroller->property("contentY").toDouble();
    screenshot(QStringLiteral("detail-scrolled"), page, {"relatedSection"});
}
