#include "AboutWindow.h"
#include "AboutWindowController.h"
#include "Appearance.h"
#include "BackendStandIn.h"
#include "DeepLink.h"
#include "EventWait.h"
#include "FeedbackBoardStandIn.h"
#include "FeedbackManager.h"
#include "FeedbackMessages.h"
#include "ItemAtRest.h"
#include "Preferences.h"
#include "QuickItemSearch.h"
#include "ScreenshotRegions.h"
#include "ShellServicesTest.h"
#include "StandardPreferences.h"
#include "VistrelWindowController.h"
#include "VistrelColors.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

#include "ShellQmlPlugins.h"

namespace {

TEST(VistrelColors, FeedbackTakesBlueAndTealLightAndFourColoursDark)
{
    // These checks carry the list comparisons below: with the resource missing, both sides of
    // those would hold equal, invalid colours and still match.
    for (const char* name :
         {"Vistrel Blue", "Vistrel Pink", "Vistrel Salmon", "Vistrel Teal", "Vistrel Yellow"}) {
        EXPECT_TRUE(VistrelColors::named(QString::fromLatin1(name)).isValid()) << name;
    }
    EXPECT_FALSE(VistrelColors::named(QStringLiteral("Vistrel Mauve")).isValid());
    const auto named = [](const char* name) { return VistrelColors::named(QString::fromLatin1(name)); };
    EXPECT_EQ(VistrelColors::feedbackColors(false),
              (QList<QColor>{named("Vistrel Blue"), named("Vistrel Teal")}));
    EXPECT_EQ(VistrelColors::feedbackColors(true),
              (QList<QColor>{named("Vistrel Pink"), named("Vistrel Salmon"), named("Vistrel Yellow"),
                             named("Vistrel Teal")}));
}

// The largest difference in one channel, with alpha left out: (10, 20, 30) against (15, 60, 25)
// differs by 5, 40 and 5, which gives 40.
int channelDistance(const QColor& a, const QColor& b)
{
    return std::max(
        {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The board in the application's window, opened by its route, over the stand-in backend.
// The largest channel distance from `against` inside `area`.
int strongestContrast(const QImage& shot, const QRectF& area, const QColor& against)
{
    // An area without pixels returns 0, which fails the callers' "greater than" checks instead of
    // passing them. Scene coordinates index the image directly, so the two agree at a device pixel
    // ratio of 1.
    int strongest = 0;
    for (int y = int(area.top()); y < int(area.bottom()); ++y) {
        for (int x = int(area.left()); x < int(area.right()); ++x) {
            strongest = std::max(strongest, channelDistance(shot.pixelColor(x, y), against));
        }
    }
    return strongest;
}

// The constructor writes to objects that outlive a single test (the shared manager and the shared
// appearance), so it sets them afresh for each one. Tests prepare the backend's replies between
// construction and show(), as the board sends its first request while it opens.
class FeedbackBoardWindowTest : public ShellServicesTest {
protected:
    FeedbackBoardWindowTest()
    {
        // ASSERT_ macros return from the function and cannot be used in a constructor, so a
        // failure to listen is recorded and construction goes on.
        EXPECT_TRUE(standIn_.listen());
        standardPreferences().setValue(backendBaseURLKey(Api::local), standIn_.baseURL());
        FeedbackManager& manager = FeedbackManager::shared();
        manager.setDeviceIdentifier([] { return std::optional<QString>("DEVICE-ID"); });
        // The log line and the diagnostics attachment below both contain the home directory on
        // purpose: the bug report test looks for that path in what reaches the backend.
        manager.setLogExporter([](const QString&, int, int, bool) -> QCoro::Task<QStringList> {
            co_return QStringList{QStringLiteral("log line in ") + QDir::homePath()};
        });
        manager.configure(FeedbackManagerConfig::application(
            Api::local, {[]() -> QCoro::Task<std::optional<FeedbackUploadAttachment>> {
                co_return FeedbackUploadAttachment("diagnostics.txt", "text/plain",
                                                   "home " + QDir::homePath().toUtf8());
            }}));
        // Pins the light appearance, so the scheme of the machine that runs the tests does not
        // decide the colours. The destructor lifts the override again.
        Appearance::shared().forceDark(false);
    }
    ~FeedbackBoardWindowTest() override { Appearance::shared().forceDark(std::nullopt); }

    // A failed ASSERT_ returns from this function alone, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE; otherwise a test would go on with null pointers.
    void show()
    {
        delegate().applicationWillFinishLaunching();
        delegate().applicationDidFinishLaunching();
        // The band checks read pixels down to 700 below the page's top, so a much lower window
        // would put them outside the image.
        window().resize(1200, 840);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
        // Items gain active focus only in an active window, and the typing tests depend on that.
        window().requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        delegate_->open(DeepLink::fromRoute(QStringLiteral("feedback")));
        root_ = window().contentItem();
        ASSERT_TRUE(processEventsUntil(
            [&] { return (board_ = findVisibleItem(root_, QStringLiteral("feedbackBoard"))) != nullptr; }));
        model_ = board_->property("model").value<QObject*>();
        ASSERT_TRUE(model_);
        // The page has slid in and its toolbar items are in the bar.
        QQuickItem* stack = findItem(root_, QStringLiteral("pageStack"));
        ASSERT_TRUE(stack);
        QRectF submit;
        // Each pass stores the button's new frame in `submit` and compares it with the one before.
        // The first pass compares with an empty rectangle, so at least two samples 50 ms apart
        // must agree, with the page stack idle, before the board counts as placed.
        ASSERT_TRUE(processEventsUntil([&] {
            QQuickItem* button = toolbarButton("submitButton");
            const QRectF before = std::exchange(submit, button ? sceneRect(button) : QRectF());
            QTest::qWait(50);
            return !stack->property("busy").toBool() && button && before == submit;
        }));
    }
    QQuickWindow& window() { return *delegate().windowController()->window(); }
    // Searched anew on each call, so rows that the board adds or replaces are picked up. Tests
    // that compare neighbours sort the result by y themselves.
    QList<QQuickItem*> rows() const { return findVisibleItems(root_, QStringLiteral("topicRow")); }
    bool rowsShown(int count)
    {
        return processEventsUntil([&] { return rows().size() == count; }, 15000);
    }
    // The tests see 0 with no overlay, 1 with a topic's detail and 2 with the create sheet.
    int overlayMode() const { return model_->property("overlayMode").toInt(); }
    // Popups live in the window's overlay, beside the page.
    QQuickItem* visible(const char* name) const
    {
        return findVisibleItem(root_, QString::fromLatin1(name));
    }
    QRectF sceneRect(QQuickItem* item) const
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    // Clicks where `item` lies once its layout is done.
    void click(QQuickItem* item, QPointF at = {-1, -1})
    {
        // An expectation and not an assertion: if the item never rests, the failure is recorded
        // and the click is still sent.
        EXPECT_TRUE(waitUntilAtRest(window(), *item));
        // A negative x, as in the default, means the item's centre. Other points are in the item's
        // own coordinates, such as (width / 2, 10) for the upper middle of a row.
        const QPointF local = at.x() < 0 ? QPointF(item->width() / 2, item->height() / 2) : at;
        QTest::mouseClick(&window(), Qt::LeftButton, {}, item->mapToScene(local).toPoint());
    }
    // Waits until the card's spring has settled.
    bool cardSettled()
    {
        // The spring is looked up on each pass, since it may not exist at first. Not running is
        // too little by itself: a spring that has a new target but has not started yet is idle as
        // well, so its value must also have reached the target.
        return processEventsUntil([&] {
            QObject* spring = root_->findChild<QObject*>(QStringLiteral("cardSpring"));
            return spring && !spring->property("running").toBool() &&
                   (spring->property("value").toDouble() == spring->property("target").toDouble());
        });
    }
    int requestsTo(const QByteArray& function) const
    {
        int count = 0;
        for (const BackendStandIn::Request& request : standIn_.requests()) {
            // The slash makes the name match a whole last path segment, so a function whose name
            // merely ends in the same letters is not counted.
            count += request.path.endsWith("/" + function) ? 1 : 0;
        }
        return count;
    }
    QQuickItem* toolbarButton(const char* name) const
    {
        return findVisibleItem(root_, QString::fromLatin1(name));
    }
    // Until the layer's fade and the rows' transitions have ended: frames are slow on a software
    // renderer, and animations advance by frame.
    bool settled()
    {
        QList<qreal> before;
        // Each pass samples the y and opacity of the rows and compares them with the previous
        // pass, 150 ms earlier. With rows on the board the first pass cannot succeed, as it
        // compares with an empty list; without rows the overlay's opacity alone decides. An
        // opacity strictly between 0 and 1 means that the fade is still under way. The overlay
        // item is used without a null check, so the board must be open.
        return processEventsUntil(
            [&] {
                QQuickItem* overlay = findItem(root_, QStringLiteral("feedbackOverlay"));
                QList<qreal> now;
                for (QQuickItem* row : rows()) {
                    now.append(row->y());
                    now.append(row->opacity());
                }
                const bool still = now == before && (overlay->opacity() == 0 || overlay->opacity() == 1);
                before = now;
                QTest::qWait(150);
                return still;
            },
            30000);
    }
    // Opens the first card's detail once its two requests are in, with the keys in its comment field.
    void openDetailForComment(QQuickItem*& detail, QQuickItem*& field)
    {
        // The results go out through the reference parameters because ASSERT_ macros need a
        // function that returns void. They keep the caller's values if a step before them fails,
        // so callers check for fatal failures.
        ASSERT_TRUE(settled());
        QQuickItem* row = rows().first();
        click(row, QPointF(row->width() / 2, 10));
        ASSERT_TRUE(processEventsUntil([&] {
            QQuickItem* count = visible("detailRequestCount");
            return count && count->property("text").toString() == "2 requests";
        }));
        ASSERT_TRUE(cardSettled());
        detail = visible("topicDetail");
        field = findVisibleItem(detail, QStringLiteral("commentField"));
        ASSERT_TRUE(field);
        click(field);
        ASSERT_TRUE(processEventsUntil([&] { return field->hasActiveFocus(); }));
    }
    void shoot(const QString& name, const QMap<QString, QRectF>& regions = {})
    {
        // A failed assertion in here marks the test as failed but returns to the caller, which
        // carries on with its next step.
        ASSERT_TRUE(settled());
        QTest::qWait(200);
        ASSERT_TRUE(
            saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), name, window().grabWindow(), regions));
    }

    BackendStandIn standIn_;
    // Null until show() has found them. They are borrowed from the running application, and the
    // fixture does not delete them.
    QQuickItem* root_ = nullptr;
    QQuickItem* board_ = nullptr;
    QObject* model_ = nullptr;
};

TEST_F(FeedbackBoardWindowTest, TheBoardShowsItsTopicsOverTheBandInBothAppearances)
{
    // Seeded before show(), so the first list the board fetches already holds the demo topics.
    standIn_.feedback().seedDemo();
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_TRUE(rowsShown(3));
    EXPECT_EQ(board_->property("navigationTitle").toString(), "Feedback");
    // Both rounds use the same open window, so the second one also checks that a live change of
    // appearance reaches the items.
    for (const bool dark : {false, true}) {
        const QString name = dark ? "feedback-board-dark" : "feedback-board-light";
        Appearance::shared().forceDark(dark);
        // settled() watches positions and opacity, which a change of colours does not move, so the
        // new colours get some time of their own first.
        QTest::qWait(300);
        ASSERT_TRUE(settled());
        // Badge backgrounds are their text colour at 0.15: blue under ACTIVE, orange under PENDING and BUG.
        const auto tinted = [](const QString& label, const QColor& fill) {
            // The margin of 8 keeps a neutral fill from passing: a grey with equal red and blue
            // fails, while red 230 and blue 250 pass as blue. Labels other than these three are
            // accepted as they are.
            return label == "ACTIVE"                       ? fill.blue() > fill.red() + 8
                   : label == "PENDING" || label == "BUG" ? fill.red() > fill.blue() + 8
                                                          : true;
        };
        const QList<QQuickItem*> badges = findVisibleItems(root_, QStringLiteral("statusBadge")) +
                                          findVisibleItems(root_, QStringLiteral("categoryBadge"));
        const auto fillOf = [&](const QImage& image, QQuickItem* badge) {
            const QRectF area = sceneRect(badge);
            // Two pixels in from the left edge at half height lies in the badge's padding, so the
            // sample is the fill and not a letter.
            return image.pixelColor(QPoint(int(area.left()) + 2, int(area.center().y())));
        };
        // The badges' colours follow the appearance a few frames late on a busy machine.
        QImage shot;
        // The result is left unused: on a timeout `shot` holds the last frame, and the
        // expectations below then fail with the label and the colour of the badge concerned.
        processEventsUntil([&] {
            shot = window().grabWindow();
            return std::all_of(badges.cbegin(), badges.cend(), [&](QQuickItem* badge) {
                return tinted(badge->property("label").toString(), fillOf(shot, badge));
            });
        });
        QQuickItem* headline = findItem(root_, QStringLiteral("headline"));
        ASSERT_TRUE(headline);
        QMap<QString, QRectF> regions{{"headline", sceneRect(headline)},
                                      {"band", sceneRect(findItem(root_, "feedbackBand"))}};
        for (QQuickItem* badge : badges) {
            const QString label = badge->property("label").toString();
            const QColor fill = fillOf(shot, badge);
            // Badges with the same label share a key, so the last one's rectangle is the one that
            // stays.
            regions.insert("badge " + label, sceneRect(badge));
            EXPECT_TRUE(tinted(label, fill)) << label.toStdString() << " " << fill.name().toStdString() << " "
                                             << name.toStdString();
        }
        // The headline's colour changes from left to right: the primary colour at its start, the
        // accents towards its end.
        const QRectF head = sceneRect(headline);
        // The corner of the headline's box holds no letter, so it gives the background that glyph
        // pixels are told apart from.
        const QColor behind = shot.pixelColor(int(head.right()) - 2, int(head.top()) + 2);
        QList<QPoint> glyphs;
        // Looks at the first 44 pixels of the headline's height. A pixel counts as part of a glyph
        // when one channel differs from the background by more than 60, which leaves out the
        // faintest antialiased edges.
        for (int y = int(head.top()); y < int(head.top()) + 44; ++y) {
            for (int x = int(head.left()); x < int(head.right()); ++x) {
                if (channelDistance(shot.pixelColor(x, y), behind) > 60) {
                    glyphs.append(QPoint(x, y));
                }
            }
        }
        ASSERT_FALSE(glyphs.isEmpty());
        int minX = glyphs.first().x(), maxX = minX;
        for (const QPoint& glyph : glyphs) {
            minX = std::min(minX, glyph.x());
            maxX = std::max(maxX, glyph.x());
        }
        // Finds the largest spread between the strongest and weakest channel in the first or last
        // sixth of the text. With glyphs from x = 100 to 400, the leading part is x < 150 and the
        // trailing part x > 350. A grey pixel has a spread of 0 and (0, 120, 255) one of 255, so
        // neutral text scores low and accents score high.
        const auto saturation = [&](bool leading) {
            int most = 0;
            for (const QPoint& glyph : glyphs) {
                const bool inside =
                    leading ? glyph.x() < minX + (maxX - minX) / 6 : glyph.x() > maxX - (maxX - minX) / 6;
                if (inside) {
                    const QColor pixel = shot.pixelColor(glyph);
                    most = std::max(most, std::max({pixel.red(), pixel.green(), pixel.blue()}) -
                                              std::min({pixel.red(), pixel.green(), pixel.blue()}));
                }
            }
            return most;
        };
        EXPECT_GT(saturation(false), saturation(true) + 40) << name.toStdString();
        // The band is strongest at its top, weaker at 600 px and gone below 650, at the page's edge.
        const QRectF page = sceneRect(board_);
        // A column 4 pixels inside the page's edge runs beside the cards, so the samples below
        // meet the band and the background alone.
        const int left = int(page.left()) + 4;
        const int top = int(page.top());
        // Taken below the band's end, this pixel is the plain background that the other heights
        // are measured against.
        const QColor background = shot.pixelColor(left, top + 700);
        const int atTop = channelDistance(shot.pixelColor(left, top + 8), background);
        const int at600 = channelDistance(shot.pixelColor(left, top + 600), background);
        EXPECT_GT(atTop, at600) << name.toStdString();
        // Two steps per channel are allowed for rounding where the band has faded out.
        EXPECT_LE(channelDistance(shot.pixelColor(left, top + 660), background), 2) << name.toStdString();
        // The toolbar's items follow the appearance: their labels stand out from the bar in both.
        const QRectF filter = sceneRect(toolbarButton("feedbackFilter"));
        // Eight pixels to the left of the filter shows the bare bar, the reference for the labels
        // of all three toolbar items.
        const QColor bar = shot.pixelColor(int(filter.left()) - 8, int(filter.center().y()));
        for (const char* item : {"feedbackFilter", "discordButton", "submitButton"}) {
            const QRectF area = sceneRect(toolbarButton(item));
            regions.insert(QString::fromLatin1(item), area);
            EXPECT_GT(strongestContrast(shot, area, bar), 100) << item << " " << name.toStdString();
        }
        // So does a pending topic's spinner on its card.
        const QRectF spinner = sceneRect(findVisibleItem(rows().at(1), QStringLiteral("pendingSpinner")));
        // The card beside the spinner is the reference here. The required contrast is lower than
        // for the labels: 60 instead of 100.
        const QColor card = shot.pixelColor(int(spinner.left()) - 4, int(spinner.center().y()));
        EXPECT_GT(strongestContrast(shot, spinner, card), 60) << name.toStdString();
        // Saves the very frame that the checks above have read, so the picture and a failure
        // message belong together.
        ASSERT_TRUE(saveScreenshot(QStringLiteral(VISTREL_SCREENSHOTS_DIR), name, shot, regions));
    }
}

TEST_F(FeedbackBoardWindowTest, ARowGrowsIntoItsDetailWhichTheDimCloses)
{
    standIn_.feedback().seedDemo();
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_TRUE(rowsShown(3));
    ASSERT_TRUE(settled());
    QQuickItem* row = rows().first();
    // Measured before the click, while the row is still at rest and visible; the card's starting
    // width is compared with it later.
    const QRectF rowFrame = sceneRect(row);
    QQuickItem* card = findItem(root_, QStringLiteral("overlayCard"));
    ASSERT_TRUE(card);
    // The card goes from the row's frame to its own: every width it takes is recorded, since a busy machine
    // may draw no frame between the two.
    QList<qreal> widths;
    QObject::connect(card, &QQuickItem::widthChanged, card, [&] { widths.append(card->width()); });
    click(row, QPointF(row->width() / 2, 10));
    ASSERT_TRUE(cardSettled());
    const QRectF placed = sceneRect(card);
    EXPECT_EQ(placed.width(), 520);
    ASSERT_FALSE(widths.isEmpty());
    // The first recorded width must be the row's own to within a pixel. A card that appeared at
    // its final size would record 520 first and fail here.
    EXPECT_NEAR(widths.first(), rowFrame.width(), 1) << QDebug::toString(widths).toStdString();
    EXPECT_EQ(widths.last(), 520) << QDebug::toString(widths).toStdString();
    // The row is hidden while the card takes its place, and it must come back once the card is
    // closed.
    EXPECT_EQ(row->opacity(), 0);
    QQuickItem* detailCount = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        detailCount = visible("detailRequestCount");
        return detailCount && detailCount->property("text").toString() == "2 requests";
    }));
    shoot("feedback-board-detail", {{"card", placed}, {"row", rowFrame}});
    // A click on the card keeps it; one on the dimmed board closes it.
    click(card, QPointF(card->width() / 2, card->height() - 80));
    // Nothing is expected to happen, so there is no condition to poll for; the pause gives an
    // unwanted close time to show.
    QTest::qWait(100);
    EXPECT_EQ(overlayMode(), 1);
    const QRectF page = sceneRect(board_);
    // This point, 20 pixels in from the page's left edge and 60 above its bottom, lies on the
    // dimmed board beside the card.
    QTest::mouseClick(&window(), Qt::LeftButton, {}, QPoint(int(page.left()) + 20, int(page.bottom()) - 60));
    EXPECT_TRUE(processEventsUntil([&] { return overlayMode() == 0; }));
    EXPECT_TRUE(processEventsUntil([&] { return row->opacity() == 1; }));
}

TEST_F(FeedbackBoardWindowTest, AVoteCountsAtOnceAndComesBackWhenItFails)
{
    standIn_.feedback().seedDemo();
    // The reply is a failure but it is held back, so the count can be seen raised before the
    // failure takes the vote away again.
    BackendStandIn::Reply held{500, "busy"};
    held.held = true;
    standIn_.setReply("voteFeedbackTopic", held);
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_TRUE(rowsShown(3));
    ASSERT_TRUE(settled());
    QQuickItem* row = rows().first();
    QQuickItem* count = findItem(row, QStringLiteral("voteCount"));
    ASSERT_EQ(count->property("text").toString(), "12");
    click(findItem(row, QStringLiteral("voteButton")));
    // 12 becomes 13 while the backend has not answered yet.
    EXPECT_TRUE(processEventsUntil([&] { return count->property("text").toString() == "13"; }));
    // A second tap while the vote is out changes nothing.
    click(findItem(row, QStringLiteral("voteButton")));
    QTest::qWait(100);
    EXPECT_EQ(count->property("text").toString(), "13");
    // The clicks on the vote button must not count as clicks on the row, which would open its
    // detail.
    EXPECT_EQ(overlayMode(), 0);
    // Two clicks must lead to one request. Waiting for it here also makes sure that there is a
    // held reply to release in the next step.
    ASSERT_TRUE(processEventsUntil([&] { return requestsTo("voteFeedbackTopic") == 1; }));
    standIn_.releaseHeld();
    EXPECT_TRUE(processEventsUntil([&] { return count->property("text").toString() == "12"; }));
    // A pending topic shows a spinner in place of its vote.
    EXPECT_NE(findVisibleItem(rows().at(1), QStringLiteral("pendingSpinner")), nullptr);
    EXPECT_EQ(findVisibleItem(rows().at(1), QStringLiteral("voteButton")), nullptr);
}

TEST_F(FeedbackBoardWindowTest, EscapeInTheSheetsFieldClosesTheOverlayButNotFromAnotherWindow)
{
    standIn_.feedback().seedDemo();
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_TRUE(rowsShown(3));
    click(toolbarButton("submitButton"));
    QQuickItem* field = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (field = visible("titleField")) != nullptr; }));
    ASSERT_TRUE(cardSettled());
    QTest::qWait(300);
    shoot("feedback-board-create-feature");
    // The focus is set directly, since this test is about where the keys go and not about reaching
    // the field.
    field->forceActiveFocus();
    for (const Qt::Key key : {Qt::Key_I, Qt::Key_D, Qt::Key_E, Qt::Key_A}) {
        QTest::keyClick(&window(), key);
    }
    // The keys are sent as key codes, so the letters are compared without regard to case.
    EXPECT_EQ(field->property("text").toString().toLower(), "idea");

    // Escape in the About window leaves the board's overlay alone.
    AboutWindowController& about = AboutWindowController::shared();
    about.showAbout();
    ASSERT_TRUE(about.window());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about.window()));
    // The other window has to be active before Escape is sent, or the key would not show how the
    // board treats input meant for another window.
    about.window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(about.window()));
    QTest::keyClick(about.window(), Qt::Key_Escape);
    QTest::qWait(100);
    // The create sheet is still open after an Escape that went elsewhere.
    EXPECT_EQ(overlayMode(), 2);
    about.closeWindow();

    // The same key in the board's own window does close the sheet, which shows that the check
    // above did not pass merely because Escape has no effect.
    window().requestActivate();
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_TRUE(processEventsUntil([&] { return overlayMode() == 0; }));
}

TEST_F(FeedbackBoardWindowTest, ATypedCommentShowsOnTheCardAsPendingThenAsStored)
{
    standIn_.feedback().seedDemo();
    const QString comment = QStringLiteral("Please make it follow the tray too.");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The reply carries the comment as the backend would store it. Its id, "item-comment", is what
    // tells the stored row from the placeholder, as both show the same text.
    const FeedbackItem stored(QStringLiteral("item-comment"), QStringLiteral("vistrel"),
                              QStringLiteral("topic-dark"), QString(), comment, FeedbackStatus::open, 0,
                              std::nullopt, std::nullopt, now, now);
    BackendStandIn::Reply held{
        201, QJsonDocument(CreateFeedbackResponse{stored}.toJson(FeedbackDateForm::internetText))
                 .toJson(QJsonDocument::Compact)};
    held.held = true;
    standIn_.setReply("createFeedback", held);
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_TRUE(rowsShown(3));
    QQuickItem* detail = nullptr;
    QQuickItem* field = nullptr;
    ASSERT_NO_FATAL_FAILURE(openDetailForComment(detail, field));
    // Typed key by key, so the text passes through the field's own input handling. toLatin1()
    // gives 0 for a character outside Latin-1, so the text has to stay within that range.
    for (const QChar character : comment) {
        QTest::keyClick(&window(), character.toLatin1());
    }
    ASSERT_EQ(field->property("text").toString(), comment);
    // The comment's row by its text, and the id it is shown under.
    const auto commentId = [&]() -> QString {
        // While no row shows the text the result is an empty string, which matches neither id, so
        // the polls below simply go on.
        for (QQuickItem* itemRow : findVisibleItems(detail, QStringLiteral("itemRow"))) {
            QQuickItem* text = findItem(itemRow, QStringLiteral("itemDescription"));
            if (text && text->property("text").toString() == comment) {
                return itemRow->property("item").value<QObject*>()->property("id").toString();
            }
        }
        return {};
    };

    QQuickItem* send = findVisibleItem(detail, QStringLiteral("sendComment"));
    ASSERT_NE(send, nullptr);
    click(send);
    // The reply is still held, so the row seen here is the board's own placeholder. The streamed
    // details are evaluated only if the wait fails.
    ASSERT_TRUE(processEventsUntil([&] { return commentId().startsWith("pending-"); }))
        << "send takes clicks: " << (!send->childItems().isEmpty() && send->childItems().first()->isEnabled())
        << ", field: \""
        << field->property("text").toString().toStdString() << "\", rows: "
        << findVisibleItems(detail, QStringLiteral("itemRow")).size()
        << ", requests sent: " << requestsTo("createFeedback");
    EXPECT_EQ(field->property("text").toString(), QString()) << "cleared on send";
    // The placeholder is already counted, so 2 requests have become 3 before the backend answers.
    EXPECT_EQ(visible("detailRequestCount")->property("text").toString(), "3 requests");
    ASSERT_TRUE(processEventsUntil([&] { return requestsTo("createFeedback") == 1; }));
    standIn_.releaseHeld();
    ASSERT_TRUE(processEventsUntil([&] { return commentId() == "item-comment"; })) << commentId().toStdString();
    // Still 3: the stored item has taken the placeholder's place. A count of 4 would mean that
    // both were kept.
    EXPECT_EQ(visible("detailRequestCount")->property("text").toString(), "3 requests");
    EXPECT_EQ(visible("commentError"), nullptr);
}

TEST_F(FeedbackBoardWindowTest, PastedTitlesKeepAThousandAndReturnSubmitsOnlyWhenEnabled)
{
    // Nothing is seeded, so the board opens with an empty list and the one request so far is the
    // fetch of it.
    ASSERT_NO_FATAL_FAILURE(show());
    click(toolbarButton("submitButton"));
    QQuickItem* field = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (field = visible("titleField")) != nullptr; }));
    ASSERT_TRUE(cardSettled());
    field->forceActiveFocus();
    QTest::keyClick(&window(), Qt::Key_Return);
    QTest::qWait(200);
    // Still that single request after Return on an empty title, so nothing was submitted.
    EXPECT_EQ(standIn_.requests().size(), 1);
    // The paste is longer than the limit, so 1500 characters must be cut to 1000 and not refused.
    // The submitted title is compared in full further down.
    QGuiApplication::clipboard()->setText(QString(1500, 'x'));
    QTest::keyClick(&window(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(processEventsUntil([&] { return field->property("text").toString().size() == 1000; }));
    QTest::keyClick(&window(), Qt::Key_Return);
    EXPECT_TRUE(processEventsUntil([&] { return overlayMode() == 0; }));
    // Checks what the backend received, since the length in the field does not show that the whole
    // title was sent.
    EXPECT_EQ(standIn_.feedback().items().last().title, QString(1000, 'x'));
}

TEST_F(FeedbackBoardWindowTest, ReturnSubmitsFromEveryControlButTheDescriptionsEditor)
{
    ASSERT_NO_FATAL_FAILURE(show());
    const QList<const char*> controls{"typePicker",       "titleField",    "emailField",
                                      "includeAutomatic", "addAttachment", "descriptionField"};
    // One window serves all rounds: each opens a new sheet, puts the focus in a different control
    // and presses Return. The trace names the control in a failure message.
    for (const char* control : controls) {
        SCOPED_TRACE(control);
        click(toolbarButton("submitButton"));
        QQuickItem* sheet = nullptr;
        ASSERT_TRUE(processEventsUntil([&] { return (sheet = visible("createFeedback")) != nullptr; }));
        ASSERT_TRUE(cardSettled());
        QObject* form = sheet->property("model").value<QObject*>();
        // The form is filled through its model, so typing does not move the focus. The control's
        // name serves as the title, which ties the stored item to this round.
        form->setProperty("isBug", true);
        form->setProperty("title", QString::fromLatin1(control));
        QQuickItem* focused = nullptr;
        // Looked for after the type is set, and with a wait, as the sheet may still be laying out
        // the controls for a bug.
        ASSERT_TRUE(processEventsUntil([&] { return (focused = visible(control)) != nullptr; }));
        focused->forceActiveFocus();
        ASSERT_TRUE(focused->hasActiveFocus());
        const qsizetype before = standIn_.feedback().items().size();
        QTest::keyClick(&window(), Qt::Key_Return);
        // QByteArrayView compares the characters; comparing the two pointers would not reliably do
        // so.
        if (QByteArrayView(control) == "descriptionField") {
            // The editor keeps its line break; the title's Return, queued after it, is the one that sends.
            ASSERT_TRUE(processEventsUntil([&] { return focused->property("text").toString() == "\n"; }));
            visible("titleField")->forceActiveFocus();
            QTest::keyClick(&window(), Qt::Key_Return);
        }
        ASSERT_TRUE(processEventsUntil([&] { return overlayMode() == 0; }));
        // Exactly one more item. For the description field this also shows that Return in the
        // editor did not submit, since the title's Return alone accounts for the new one.
        ASSERT_EQ(standIn_.feedback().items().size(), before + 1);
        EXPECT_EQ(standIn_.feedback().items().last().title, QString::fromLatin1(control));
        EXPECT_EQ(standIn_.feedback().items().last().description,
                  QByteArrayView(control) == "descriptionField" ? "\n" : "");
    }
}

TEST_F(FeedbackBoardWindowTest, SubmitOverADetailReplacesItWithTheSheet)
{
    standIn_.feedback().seedDemo();
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_TRUE(rowsShown(3));
    QQuickItem* row = rows().first();
    click(row, QPointF(row->width() / 2, 10));
    ASSERT_TRUE(processEventsUntil([&] { return visible("topicDetail") != nullptr; }));
    click(toolbarButton("submitButton"));
    ASSERT_TRUE(processEventsUntil([&] { return visible("createFeedback") != nullptr; }));
    // The two overlays must not stand on each other: once the sheet is visible the detail has
    // gone.
    EXPECT_EQ(visible("topicDetail"), nullptr);
    // The row that had grown into the detail becomes visible again although an overlay, now the
    // sheet, is still open.
    EXPECT_TRUE(processEventsUntil([&] { return row->opacity() == 1; }));
}

TEST_F(FeedbackBoardWindowTest, LoadingEmptyAndCompletedLists)
{
    // The empty list is held back, which keeps the board in its loading state until the picture is
    // taken. The same reply then leads to the empty state.
    BackendStandIn::Reply held{200, R"({"topics":[]})"};
    held.held = true;
    standIn_.setReply("listFeedbackTopics", held);
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_TRUE(processEventsUntil([&] { return visible("loadingIndicator") != nullptr; }));
    shoot("feedback-board-loading");
    // The request must have arrived before held replies are released.
    ASSERT_TRUE(processEventsUntil([&] { return standIn_.requests().size() == 1; }));
    standIn_.releaseHeld();
    ASSERT_TRUE(processEventsUntil([&] { return visible("emptyState") != nullptr; }));
    shoot("feedback-board-empty");
}

TEST_F(FeedbackBoardWindowTest, TheCompleteSegmentShowsCompletedTopics)
{
    standIn_.feedback().seedDemo();
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_TRUE(rowsShown(3));
    // The segment is found by its text inside the filter, so a topic or badge with the same word
    // elsewhere is not picked up.
    QQuickItem* complete =
        findVisibleText(toolbarButton("feedbackFilter"), QStringLiteral("Complete"));
    ASSERT_TRUE(complete);
    click(complete);
    QTest::qWait(1000);
    // Taken before the row is asserted, so a run that stops at the next line still leaves a
    // picture of what was shown.
    shoot("feedback-board-completed");
    ASSERT_TRUE(rowsShown(1));
    // One row alone could be a leftover of the earlier list; its badge shows that it is a
    // completed topic.
    EXPECT_EQ(findVisibleItem(rows().first(), "statusBadge")->property("label").toString(), "COMPLETED");
    QTest::qWait(500);
    shoot("feedback-board-completed");
}

TEST_F(FeedbackBoardWindowTest, ABugReportGoesWithItsFilesAndHeadsTheBoardUntilFiled)
{
    standIn_.feedback().seedDemo();
    // Delays the filing of the report, so its pending state lasts long enough to be checked before
    // it turns active.
    standIn_.feedback().setFilePendingAfter(3000);
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_TRUE(rowsShown(3));
    click(toolbarButton("submitButton"));
    QQuickItem* sheet = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (sheet = visible("createFeedback")) != nullptr; }));
    QObject* form = sheet->property("model").value<QObject*>();
    form->setProperty("isBug", true);
    form->setProperty("title", "Playback stutters");
    form->setProperty("descriptionText", "After switching spaces.");
    const QList<QUrl> files{QUrl::fromLocalFile(writeFile("first.txt", "one")),
                            QUrl::fromLocalFile(writeFile("second.log", "two"))};
    // The files are handed straight to the form's method, so no file dialog has to be operated.
    QMetaObject::invokeMethod(form, "chooseAttachments", Q_ARG(QList<QUrl>, files));
    ASSERT_TRUE(cardSettled());
    QTest::qWait(300);
    shoot("feedback-board-create-bug");
    click(visible("reviewAutomatic"));
    // The review text is put together asynchronously and is ready when it names the diagnostics
    // attachment, hence the longer limit of 20 seconds.
    ASSERT_TRUE(processEventsUntil(
        [&] {
            QQuickItem* text = visible("reviewText");
            return text && text->property("text").toString().contains("diagnostics.txt");
        },
        20000));
    QTest::qWait(300);
    shoot("feedback-board-review");
    click(visible("reviewDone"));
    ASSERT_TRUE(processEventsUntil([&] { return visible("reviewText") == nullptr; }));

    click(visible("sheetSubmit"));
    ASSERT_TRUE(processEventsUntil([&] { return overlayMode() == 0; }));
    const QList<FeedbackItem> items = standIn_.feedback().items();
    // The newest item is the last in the backend's list, so its id leads to the attachments of
    // this report.
    const QList<FeedbackUploadAttachment> sent = standIn_.feedback().attachments(items.last().id);
    // Two chosen files, the exported logs and the diagnostics make four. The order matters too:
    // the user's files in the order chosen, then the automatic ones.
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent.at(0).filename, "first.txt");
    EXPECT_EQ(sent.at(1).filename, "second.log");
    EXPECT_TRUE(sent.at(2).filename.startsWith("logs-"));
    EXPECT_EQ(sent.at(3).filename, "diagnostics.txt");
    for (const BackendStandIn::Request& request : standIn_.requests()) {
        // The log line and the diagnostics were both built with the home directory in them, so its
        // absence from the raw requests shows that it was removed before sending.
        EXPECT_FALSE(request.raw.contains(QDir::homePath().toUtf8()));
        // An empty byte array is contained in any other, so without the second condition an unset
        // USER would fail the test for each request.
        EXPECT_FALSE(request.raw.contains(qgetenv("USER")) && !qgetenv("USER").isEmpty());
    }
    // The report shows on the board as a pending placeholder, polled until the backend files it.
    const auto reportRow = [&]() -> QQuickItem* {
        // The row is looked up by title each time, because polling may replace the items between
        // two passes. Null means that it is not there at the moment.
        for (QQuickItem* shown : rows()) {
            if (findItem(shown, "topicTitle")->property("text") == "Playback stutters") {
                return shown;
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(processEventsUntil([&] { return reportRow() != nullptr; }));
    EXPECT_EQ(findItem(reportRow(), "statusBadge")->property("label").toString(), "PENDING");
    EXPECT_TRUE(model_->property("isPolling").toBool());
    ASSERT_TRUE(processEventsUntil(
        [&] {
            // Looked up once per pass and tested for null, as the row can be missing while the
            // list changes.
            QQuickItem* shown = reportRow();
            return shown && findItem(shown, "statusBadge")->property("label").toString() == "ACTIVE";
        },
        30000));
}

TEST_F(FeedbackBoardWindowTest, AReportWhoseSummaryWrapsPushesTheCardsBelowItClearOfIt)
{
    standIn_.feedback().seedDemo();
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_TRUE(rowsShown(3));
    // Later fetches wait, so the new card stays at the head where the report puts it.
    BackendStandIn::Reply held{200, R"({"topics":[]})"};
    held.held = true;
    // Set after the three demo rows are in, so the first fetch is answered as usual and the later
    // ones are held.
    standIn_.setReply("listFeedbackTopics", held);

    click(toolbarButton("submitButton"));
    QQuickItem* title = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (title = visible("titleField")) != nullptr; }));
    ASSERT_TRUE(cardSettled());
    // Sends the keys to whatever has the focus, so each call follows a click on its field.
    const auto type = [&](const QString& text) {
        for (const QChar character : text) {
            QTest::keyClick(&window(), character.toLatin1());
        }
    };
    click(title);
    type("Shuffle within a playlist");
    click(visible("descriptionField"));
    // Four repetitions make a text too long for one line of the card, which the spacing check
    // needs.
    const QString description =
        QString("Play the vistrels of a playlist in a new random order each time it starts. ").repeated(4);
    type(description);
    ASSERT_EQ(visible("descriptionField")->property("text").toString(), description);
    click(visible("sheetSubmit"));
    ASSERT_TRUE(processEventsUntil([&] { return overlayMode() == 0; }));

    ASSERT_TRUE(processEventsUntil([&] {
        const QList<QQuickItem*> shown = rows();
        return std::any_of(shown.begin(), shown.end(), [](QQuickItem* row) {
            return findItem(row, "topicTitle")->property("text") == "Shuffle within a playlist";
        });
    }));
    ASSERT_TRUE(settled());
    QList<QQuickItem*> shown = rows();
    // The search does not promise an order from top to bottom, and the loop below compares each
    // card with the one above it.
    std::sort(shown.begin(), shown.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    ASSERT_EQ(shown.size(), 4);
    ASSERT_EQ(findItem(shown.first(), "topicTitle")->property("text"), "Shuffle within a playlist");
    EXPECT_EQ(findItem(shown.first(), "topicSummary")->property("lineCount").toInt(), 2);
    for (qsizetype next = 1; next < shown.size(); ++next) {
        QQuickItem* above = shown.at(next - 1);
        // Cards must be at least 8 pixels apart, less half a pixel for fractional layout. A card
        // at y = 0 with a height of 100 needs the next one at 107.5 or lower on the page. A card
        // still placed for a one-line summary would fail here.
        EXPECT_GE(shown.at(next)->y(), above->y() + above->height() + 8 - 0.5)
            << findItem(above, "topicTitle")->property("text").toString().toStdString();
    }
    shoot("feedback-board-after-submit");
    Appearance::shared().forceDark(true);
    shoot("feedback-board-after-submit-dark");
    // Lets the waiting list requests finish before the fixture is torn down.
    standIn_.releaseHeld();
}

TEST_F(FeedbackBoardWindowTest, ALongCommentPushesTheRequestsBelowItClearOfIt)
{
    standIn_.feedback().seedDemo();
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_TRUE(rowsShown(3));
    QQuickItem* detail = nullptr;
    QQuickItem* field = nullptr;
    ASSERT_NO_FATAL_FAILURE(openDetailForComment(detail, field));
    // Repeating leaves a space at the end; without it the typed text and the row's text can be
    // compared as they are.
    const QString comment = QString("The icon should follow the panel in every theme I use. ").repeated(3).trimmed();
    for (const QChar character : comment) {
        QTest::keyClick(&window(), character.toLatin1());
    }
    ASSERT_EQ(field->property("text").toString(), comment);
    click(findVisibleItem(detail, QStringLiteral("sendComment")));
    const auto itemRows = [&] { return findVisibleItems(detail, QStringLiteral("itemRow")); };
    // The comment's row by its text, pending or stored: the board's answer may place it anywhere.
    const auto commentRow = [&]() -> QQuickItem* {
        for (QQuickItem* itemRow : itemRows()) {
            if (findItem(itemRow, QStringLiteral("itemDescription"))->property("text").toString() ==
                comment) {
                return itemRow;
            }
        }
        return nullptr;
    };
    // All three conditions are needed together: the count, the rows and the comment's own row can
    // each be updated in a different pass.
    ASSERT_TRUE(processEventsUntil([&] {
        QQuickItem* count = visible("detailRequestCount");
        return count && count->property("text").toString() == "3 requests" && itemRows().size() == 3 &&
               commentRow();
    }));
    // Until the rows have stopped moving. They are looked at right after the sample that found them
    // still: a board answer that reorders them (the board polls while a topic is pending) moves them
    // only once events run again.
    QList<qreal> before;
    ASSERT_TRUE(processEventsUntil(
        [&] {
            QTest::qWait(150);
            QList<qreal> now;
            for (QQuickItem* shown : itemRows()) {
                // Height belongs to the sample because a row can still be growing around its
                // wrapped text while its y stays the same.
                now << shown->y() << shown->height() << shown->opacity();
            }
            const bool still = now == before;
            before = now;
            return still;
        },
        30000));
    // No events run between the last sample and these checks, so the item pointers stay valid and
    // the rows stay where they were.
    QList<QQuickItem*> shown = itemRows();
    std::sort(shown.begin(), shown.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    ASSERT_TRUE(commentRow());
    // With a comment of a single line the spacing below would hold without testing anything, so
    // the wrap is checked first.
    EXPECT_GE(findItem(commentRow(), QStringLiteral("itemDescription"))->property("lineCount").toInt(), 2);
    for (qsizetype next = 1; next < shown.size(); ++next) {
        EXPECT_GE(shown.at(next)->y(), shown.at(next - 1)->y() + shown.at(next - 1)->height() + 8 - 0.5)
            << next;
    }
}

TEST_F(FeedbackBoardWindowTest, AFailedReportShowsItsErrorOnTheSheet)
{
    // Not held, so the failure comes back as soon as the report is sent.
    standIn_.setReply("createFeedback", {500, "busy"});
    ASSERT_NO_FATAL_FAILURE(show());
    click(toolbarButton("submitButton"));
    QQuickItem* sheet = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (sheet = visible("createFeedback")) != nullptr; }));
    QObject* form = sheet->property("model").value<QObject*>();
    form->setProperty("title", "An idea");
    click(visible("sheetSubmit"));
    ASSERT_TRUE(processEventsUntil([&] { return visible("submitError") != nullptr; }));
    // The message is made from the reply set above: its status 500 and its body "busy".
    EXPECT_EQ(visible("submitError")->property("text").toString(), "Server error: 500 - busy");
    // The sheet stays open after a failure, so what the user has entered is not closed away with
    // it.
    EXPECT_EQ(overlayMode(), 2);
    ASSERT_TRUE(cardSettled());
    QTest::qWait(300);
    shoot("feedback-board-create-error");
}

} // namespace
