#include "EscapeKeyFilter.h"
#include "FeedbackBadgeStyle.h"
#include "FeedbackBoardModel.h"
#include "FeedbackListModel.h"
#include "FeedbackText.h"
#include "FeedbackTopicDetailModel.h"
#include "FeedbackViewTestBoard.h"
#include "FeedbackVoteController.h"
#include "SystemColors.h"

#include <QKeyEvent>
#include <QQuickWindow>
#include <QTest>

using namespace FeedbackTestBoard;

namespace {

QStringList idsOf(const QList<FeedbackTopic>& topics)
{
    QStringList ids;
    for (const FeedbackTopic& topic : topics) {
        ids.append(topic.id);
    }
    return ids;
}

FeedbackTopic withCategory(FeedbackTopic topic, std::optional<FeedbackCategory> category)
{
    topic.category = category;
    return topic;
}

TEST(FeedbackTextTests, CapsCountUserPerceivedCharacters)
{
    const QString family = QString::fromUtf8("👨‍👩‍👧");
    const QString accented = QStringLiteral("e\u0301");
    struct Case {
        QString unit;
        int repeats;
        int keptGraphemes;
    };
    for (const Case& c : {Case{"a", 1500, 1000}, Case{"a", 1000, 1000}, Case{family, 1500, 1000},
                          Case{accented, 1500, 1000}, Case{accented, 999, 999}}) {
        const QString capped = FeedbackText::capped(c.unit.repeated(c.repeats));
        EXPECT_EQ(FeedbackText::graphemeCount(capped), c.keptGraphemes) << c.unit.toStdString();
        EXPECT_EQ(capped, c.unit.repeated(c.keptGraphemes)) << c.unit.toStdString();
    }
}

TEST(FeedbackTextTests, TrimmingTakesSpacesAndTabsButNoLineBreaks)
{
    EXPECT_EQ(FeedbackText::trimmedSpaces(QStringLiteral(" \t\u00a0\u3000Title \t")), "Title");
    EXPECT_EQ(FeedbackText::trimmedSpaces(QStringLiteral("  text\n")), "text\n");
    EXPECT_EQ(FeedbackText::trimmedSpaces(QStringLiteral(" \t ")), "");
}

TEST(FeedbackTextTests, RequestCountsSaySingularOnlyForOne)
{
    EXPECT_EQ(FeedbackText::requestCount(0), "0 requests");
    EXPECT_EQ(FeedbackText::requestCount(1), "1 request");
    EXPECT_EQ(FeedbackText::requestCount(2), "2 requests");
}

TEST(FeedbackBadgeStyleTests, LabelsAreUpperCasedAndColouredByTheirCase)
{
    const PaletteColors colors = PaletteColors::forAppearance(Appearance::Name::aqua);
    EXPECT_EQ(FeedbackBadgeStyle::text(FeedbackStatus::open), "ACTIVE");
    EXPECT_EQ(FeedbackBadgeStyle::color(FeedbackStatus::open, colors), colors.systemBlue);
    EXPECT_EQ(FeedbackBadgeStyle::text(FeedbackStatus::completed), "COMPLETED");
    EXPECT_EQ(FeedbackBadgeStyle::color(FeedbackStatus::completed, colors), colors.systemGreen);
    EXPECT_EQ(FeedbackBadgeStyle::text(FeedbackStatus::rejected), "REJECTED");
    EXPECT_EQ(FeedbackBadgeStyle::color(FeedbackStatus::rejected, colors), colors.systemRed);
    EXPECT_EQ(FeedbackBadgeStyle::text(FeedbackCategory::spam), "SPAM");
    EXPECT_EQ(FeedbackBadgeStyle::color(FeedbackCategory::spam, colors), colors.systemGray);
    EXPECT_EQ(FeedbackBadgeStyle::text(FeedbackCategory::feature), "FEATURE");
    EXPECT_EQ(FeedbackBadgeStyle::color(FeedbackCategory::feature, colors), colors.systemPurple);
    EXPECT_EQ(FeedbackBadgeStyle::color(FeedbackStatus::pending, colors),
              FeedbackBadgeStyle::color(FeedbackCategory::bug, colors));
    EXPECT_EQ(FeedbackBadgeStyle::color(FeedbackStatus::pending, colors), colors.systemOrange);
}

TEST(FeedbackBadgeStyleTests, UpperCasingIgnoresTheLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    EXPECT_EQ(FeedbackBadgeStyle::text(FeedbackStatus::pending), "PENDING");
    QLocale::setDefault(before);
}

class FeedbackBoardModelTests : public FeedbackViewTest {
protected:
    void serve(const QList<FeedbackTopic>& topics)
    {
        standIn_.setReply("listFeedbackTopics", {200, topicsAnswer({topics, {}, {}, {}})});
    }
    bool fetchesReach(int count)
    {
        return processEventsUntil(
            [&] { return requestsTo("listFeedbackTopics") >= count && !manager_->isLoading(); });
    }
};

TEST_F(FeedbackBoardModelTests, EachFilterKeepsItsOwnStatusesInTheManagersOrder)
{
    manager_->setTopics({topic("p", FeedbackStatus::pending), topic("o", FeedbackStatus::open),
                         topic("c", FeedbackStatus::completed), topic("r", FeedbackStatus::rejected),
                         topic("o2", FeedbackStatus::open)});
    FeedbackBoardModel board(*manager_, clock_);
    FeedbackListModel list(*manager_);
    board.appear();
    list.appear();
    EXPECT_EQ(idsOf(board.filteredTopics()), (QStringList{"p", "o", "o2"}));
    EXPECT_EQ(idsOf(list.filteredTopics()), (QStringList{"o", "o2"}));
    EXPECT_EQ(board.filterLabels(), (QStringList{"Active", "Complete"}));
    EXPECT_EQ(list.filterLabels(), (QStringList{"Active", "Completed"}));
    const int fetches = requestsTo("listFeedbackTopics");
    board.setSelectedFilter(FeedbackFilter::completed);
    list.setSelectedFilter(FeedbackFilter::completed);
    EXPECT_EQ(idsOf(board.filteredTopics()), QStringList{"c"});
    EXPECT_EQ(idsOf(list.filteredTopics()), QStringList{"c"});
    EXPECT_EQ(board.filteredTopicRows()->ids(), QStringList{"c"});
    EXPECT_EQ(requestsTo("listFeedbackTopics"), fetches);
}

TEST_F(FeedbackBoardModelTests, TheListAreaShowsLoadingOnlyWhileNothingIsHeld)
{
    BackendStandIn::Reply held{200, topicsAnswer({{topic("c", FeedbackStatus::completed)}, {}, {}, {}})};
    held.held = true;
    standIn_.setReply("listFeedbackTopics", held);
    FeedbackBoardModel board(*manager_, clock_);
    EXPECT_EQ(board.contentCase(), FeedbackTopicsMirror::ContentCase::empty);
    board.appear();
    ASSERT_TRUE(processEventsUntil([&] { return board.isLoading(); }));
    EXPECT_EQ(board.contentCase(), FeedbackTopicsMirror::ContentCase::loading);
    ASSERT_TRUE(processEventsUntil([&] { return requestsTo("listFeedbackTopics") == 1; }));
    standIn_.releaseHeld();
    ASSERT_TRUE(processEventsUntil([&] { return !board.isLoading(); }));
    // Topics are held, but the filter hides them all.
    EXPECT_EQ(board.contentCase(), FeedbackTopicsMirror::ContentCase::empty);
    board.setSelectedFilter(FeedbackFilter::completed);
    EXPECT_EQ(board.contentCase(), FeedbackTopicsMirror::ContentCase::list);
    board.setSelectedFilter(FeedbackFilter::new_);
    standIn_.setReply("listFeedbackTopics", held);
    QCoro::connect(manager_->fetchTopics(), manager_.get(), [] {});
    ASSERT_TRUE(processEventsUntil([&] { return board.isLoading(); }));
    EXPECT_EQ(board.contentCase(), FeedbackTopicsMirror::ContentCase::empty);
    ASSERT_TRUE(processEventsUntil([&] { return requestsTo("listFeedbackTopics") == 2; }));
    standIn_.releaseHeld();
    ASSERT_TRUE(processEventsUntil([&] { return !board.isLoading(); }));
}

TEST_F(FeedbackBoardModelTests, AnUnchangedAnswerReplacesNothing)
{
    manager_->setTopics({topic("o")});
    FeedbackBoardModel board(*manager_, clock_);
    int replaced = 0;
    QObject::connect(&board, &FeedbackTopicsMirror::topicsChanged, [&] { ++replaced; });
    board.appear();
    EXPECT_EQ(replaced, 1);
    manager_->setTopics({topic("o")});
    manager_->setVotedTopicIds({"o"});
    EXPECT_EQ(replaced, 1);
    manager_->setTopics({topic("o", FeedbackStatus::completed)});
    EXPECT_EQ(replaced, 2);
    EXPECT_TRUE(board.filteredTopics().isEmpty());
}

TEST_F(FeedbackBoardModelTests, AFalseHoverClearsWhicheverRowHeldIt)
{
    manager_->setTopics({topic("a"), topic("b")});
    FeedbackBoardModel board(*manager_, clock_);
    board.appear();
    board.setRowHovered("a", true);
    EXPECT_EQ(board.hoveredTopicId(), "a");
    EXPECT_TRUE(board.filteredTopicRows()->get(0).value("isRaised").toBool());
    board.setRowHovered("b", false);
    EXPECT_EQ(board.hoveredTopicId(), "");
    EXPECT_FALSE(board.filteredTopicRows()->get(0).value("isRaised").toBool());
}

TEST_F(FeedbackBoardModelTests, TheOverlayOpensClosesAndSwitchesBetweenDetailAndCreate)
{
    manager_->setTopics({topic("a"), topic("b")});
    FeedbackBoardModel board(*manager_, clock_);
    board.appear();
    board.openDetail("b");
    EXPECT_EQ(board.overlayMode(), FeedbackBoardModel::OverlayMode::detail);
    EXPECT_EQ(board.overlayTopic(), topic("b"));
    EXPECT_EQ(board.openTopicId(), "b");
    const QVariantMap open = board.filteredTopicRows()->get(1);
    EXPECT_TRUE(open.value("isOpen").toBool());
    EXPECT_TRUE(open.value("isRaised").toBool());
    // Another filter hides the row, and the detail stays.
    board.setSelectedFilter(FeedbackFilter::completed);
    EXPECT_EQ(board.overlayMode(), FeedbackBoardModel::OverlayMode::detail);
    board.setSelectedFilter(FeedbackFilter::new_);
    board.openCreateSheet();
    EXPECT_EQ(board.overlayMode(), FeedbackBoardModel::OverlayMode::create);
    EXPECT_EQ(board.openTopicId(), "");
    EXPECT_FALSE(board.filteredTopicRows()->get(1).value("isOpen").toBool());
    int changes = 0;
    QObject::connect(&board, &FeedbackBoardModel::overlayModeChanged, [&] { ++changes; });
    board.dismissOverlay();
    board.dismissOverlay();
    EXPECT_EQ(board.overlayMode(), FeedbackBoardModel::OverlayMode::none);
    EXPECT_EQ(changes, 1);
}

TEST_F(FeedbackBoardModelTests, APendingTopicPollsEveryFiveSecondsUntilNoneIsPending)
{
    serve({topic("p", FeedbackStatus::pending)});
    FeedbackBoardModel board(*manager_, clock_);
    board.appear();
    ASSERT_TRUE(fetchesReach(1));
    EXPECT_TRUE(board.isPolling());
    clock_.advance(4999);
    EXPECT_EQ(requestsTo("listFeedbackTopics"), 1);
    clock_.advance(1);
    ASSERT_TRUE(fetchesReach(2));
    clock_.advance(5000);
    ASSERT_TRUE(fetchesReach(3));
    serve({topic("p", FeedbackStatus::open)});
    clock_.advance(5000);
    ASSERT_TRUE(fetchesReach(4));
    ASSERT_TRUE(processEventsUntil([&] { return !board.isPolling(); }));
    clock_.advance(20000);
    QCoreApplication::processEvents();
    EXPECT_EQ(requestsTo("listFeedbackTopics"), 4);
}

TEST_F(FeedbackBoardModelTests, LeavingDuringTheSleepFetchesNothingMore)
{
    manager_->setTopics({topic("p", FeedbackStatus::pending)});
    serve({topic("p", FeedbackStatus::pending)});
    FeedbackBoardModel board(*manager_, clock_);
    board.appear();
    // The cached pending topic starts polling before the first answer.
    EXPECT_TRUE(board.isPolling());
    ASSERT_TRUE(fetchesReach(1));
    clock_.advance(2000);
    board.disappear();
    EXPECT_FALSE(board.isPolling());
    clock_.advance(20000);
    QCoreApplication::processEvents();
    EXPECT_EQ(requestsTo("listFeedbackTopics"), 1);
    EXPECT_EQ(clock_.pendingCount(), 0);
}

class FeedbackVoteTests : public FeedbackViewTest {
protected:
    FeedbackVoteTests() { manager_->setTopics({topic("t", FeedbackStatus::open, 5)}); }
    qint64 topicVotes() const { return manager_->state().topics.first().voteCount; }
    FeedbackVoteController votes_{*manager_};
};

TEST_F(FeedbackVoteTests, AVoteCountsAtOnceAndIsUndoneWhenTheBackendFails)
{
    failWith500("voteFeedbackTopic");
    ASSERT_TRUE(votes_.toggleTopicVote("t", 5));
    EXPECT_TRUE(votes_.isTopicVoted("t"));
    EXPECT_EQ(topicVotes(), 6);
    ASSERT_TRUE(processEventsUntil([&] { return !votes_.isTopicVoteInFlight("t"); }));
    EXPECT_FALSE(votes_.isTopicVoted("t"));
    EXPECT_EQ(topicVotes(), 5);
    EXPECT_EQ(errorLines_, 1);
}

TEST_F(FeedbackVoteTests, AFailedVoteIsLoggedAsTheVotingViewsAction)
{
    FeedbackTopicDetailModel detail(*manager_, votes_);
    detail.setTopic(topic("t", FeedbackStatus::open, 5));
    FeedbackState state = manager_->state();
    state.topicItems.insert("t", {item("i", "t", FeedbackStatus::open, 1)});
    manager_->setState(state);
    struct Case {
        std::function<void()> tap;
        QString id;
        QString file;
        QString function;
    };
    const QList<Case> cases{
        {[&] { votes_.toggleTopicVote("t", 5); }, "t", "FeedbackTopicRow.cpp", "FeedbackTopicRow::vote()"},
        {[&] { detail.vote(); }, "t", "FeedbackTopicDetailModel.cpp", "FeedbackTopicDetailModel::vote()"},
        {[&] { votes_.toggleItemVote("i", 1); }, "i", "FeedbackItemRow.cpp", "FeedbackItemRow::vote()"},
    };
    failWith500("voteFeedbackTopic");
    failWith500("voteFeedbackItem");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        entries_.clear();
        c.tap();
        ASSERT_TRUE(processEventsUntil(
            [&] { return !votes_.isTopicVoteInFlight(c.id) && !votes_.isItemVoteInFlight(c.id); }));
        ASSERT_EQ(entries_.size(), 1);
        EXPECT_EQ(entries_.first().type, AppLogger::LogType::error);
        EXPECT_TRUE(entries_.first().file.endsWith("/Feedback/" + c.file))
            << entries_.first().file.toStdString();
        EXPECT_EQ(entries_.first().function, c.function);
        EXPECT_TRUE(entries_.first().line.contains(c.file + ":")) << entries_.first().line.toStdString();
    }
}

TEST_F(FeedbackVoteTests, ATapWhileTheVoteIsOutIsIgnored)
{
    BackendStandIn::Reply held{200, R"({"voted":true,"voteCount":6})"};
    held.held = true;
    standIn_.setReply("voteFeedbackTopic", held);
    ASSERT_TRUE(votes_.toggleTopicVote("t", 5));
    EXPECT_FALSE(votes_.toggleTopicVote("t", 6));
    EXPECT_TRUE(votes_.isTopicVoted("t"));
    EXPECT_EQ(topicVotes(), 6);
    ASSERT_TRUE(processEventsUntil([&] { return requestsTo("voteFeedbackTopic") == 1; }));
    standIn_.releaseHeld();
    ASSERT_TRUE(processEventsUntil([&] { return !votes_.isTopicVoteInFlight("t"); }));
    EXPECT_TRUE(votes_.isTopicVoted("t"));
    EXPECT_EQ(topicVotes(), 6);
    EXPECT_EQ(requestsTo("voteFeedbackTopic"), 1);
    EXPECT_EQ(errorLines_, 0);
}

TEST_F(FeedbackVoteTests, AnItemVoteIsTakenBackFromOne)
{
    FeedbackState state = manager_->state();
    state.topicItems.insert("t", {item("i", "t", FeedbackStatus::open, 1)});
    state.votedItemIds = {"i"};
    manager_->setState(state);
    failWith500("voteFeedbackItem");
    ASSERT_TRUE(votes_.toggleItemVote("i", 1));
    EXPECT_FALSE(votes_.isItemVoted("i"));
    EXPECT_EQ(manager_->items("t").first().votes, 0);
    ASSERT_TRUE(processEventsUntil([&] { return !votes_.isItemVoteInFlight("i"); }));
    EXPECT_TRUE(votes_.isItemVoted("i"));
    EXPECT_EQ(manager_->items("t").first().votes, 1);
}

class FeedbackTopicDetailTests : public FeedbackViewTest {
protected:
    FeedbackTopicDetailTests()
    {
        FeedbackState state;
        state.topics = {topic("t", FeedbackStatus::open, 3)};
        state.topicItems.insert("t", {item("i1", "t")});
        manager_->setState(state);
        detail_.setTopic(topic("t", FeedbackStatus::open, 3));
    }
    FeedbackVoteController votes_{*manager_};
    FeedbackTopicDetailModel detail_{*manager_, votes_};
};

TEST_F(FeedbackTopicDetailTests, TheRequestCountCountsTheCachedItems)
{
    EXPECT_EQ(detail_.requestCountText(), "1 request");
    FeedbackState state = manager_->state();
    state.topicItems.remove("t");
    manager_->setState(state);
    EXPECT_EQ(detail_.requestCountText(), "0 requests");
    EXPECT_EQ(detail_.items()->rowCount(), 0);
}

TEST_F(FeedbackTopicDetailTests, TheVoteFollowsTheManagersCopyOfTheTopic)
{
    EXPECT_TRUE(detail_.canVote());
    manager_->setTopics({topic("t", FeedbackStatus::completed, 9)});
    EXPECT_EQ(detail_.voteCount(), 9);
    EXPECT_FALSE(detail_.canVote());
    detail_.vote();
    EXPECT_FALSE(detail_.isVoted());
    // A topic gone from the manager falls back to the one the detail opened with.
    manager_->setTopics({});
    EXPECT_EQ(detail_.voteCount(), 3);
}

TEST_F(FeedbackTopicDetailTests, ACommentNeedsTenCharactersBesideBlanks)
{
    struct Case {
        QString text;
        bool enabled;
    };
    for (const Case& c : {Case{"123456789", false}, Case{QString(10, ' '), false},
                          Case{"  1234567890  ", true}, Case{QString::fromUtf8("👍").repeated(10), true}}) {
        detail_.setCommentText(c.text);
        EXPECT_EQ(detail_.canSubmit(), c.enabled) << c.text.toStdString();
    }
    detail_.setCommentText(QString(1500, 'x'));
    EXPECT_EQ(detail_.commentText().size(), 1000);
}

TEST_F(FeedbackTopicDetailTests, ACommentClearsOnSendAndComesBackWhenItFails)
{
    failWith500("createFeedback");
    detail_.setCommentText("  This is my comment  ");
    detail_.submitComment();
    EXPECT_EQ(detail_.commentText(), "");
    EXPECT_TRUE(detail_.isSubmitting());
    EXPECT_FALSE(detail_.canSubmit());
    ASSERT_TRUE(processEventsUntil([&] { return !detail_.isSubmitting(); }));
    EXPECT_EQ(detail_.errorMessage(), "Server error: 500 - busy");
    EXPECT_EQ(detail_.commentText(), "This is my comment");
    EXPECT_EQ(errorLines_, 1);
    // Logged as the send button's action.
    const auto logged = std::find_if(entries_.begin(), entries_.end(), [](const AppLogger::Entry& entry) {
        return entry.type == AppLogger::LogType::error;
    });
    ASSERT_NE(logged, entries_.end());
    EXPECT_TRUE(logged->file.endsWith("/Feedback/FeedbackTopicDetailModel.cpp")) << logged->file.toStdString();
    EXPECT_EQ(logged->function, "FeedbackTopicDetailModel::submitComment()");

    // What the user typed meanwhile is kept; the next send clears the error line.
    standIn_.setReply("createFeedback", {500, "busy"});
    detail_.submitComment();
    detail_.setCommentText("typed meanwhile");
    ASSERT_TRUE(processEventsUntil([&] { return !detail_.isSubmitting(); }));
    EXPECT_EQ(detail_.commentText(), "typed meanwhile");
}

TEST_F(FeedbackTopicDetailTests, ACommentShowsPendingThenStored)
{
    BackendStandIn::Reply held{201, createdAnswer(item("c1", "t"))};
    held.held = true;
    standIn_.setReply("createFeedback", held);
    detail_.setCommentText("A comment long enough");
    detail_.submitComment();
    ASSERT_TRUE(processEventsUntil([&] { return detail_.items()->rowCount() == 2; }));
    EXPECT_TRUE(detail_.items()->ids().first().startsWith("pending-"));
    EXPECT_EQ(detail_.requestCountText(), "2 requests");
    ASSERT_TRUE(processEventsUntil([&] { return requestsTo("createFeedback") == 1; }));
    standIn_.releaseHeld();
    ASSERT_TRUE(processEventsUntil([&] { return !detail_.isSubmitting(); }));
    EXPECT_TRUE(detail_.items()->ids().contains("c1"));
    EXPECT_EQ(detail_.errorMessage(), "");
}

TEST_F(FeedbackBoardModelTests, TheListLoadsOnlyWhenNothingIsCached)
{
    serve({topic("o")});
    FeedbackListModel empty(*manager_);
    empty.appear();
    ASSERT_TRUE(fetchesReach(1));
    EXPECT_EQ(empty.filteredTopicRows()->ids(), QStringList{"o"});
    FeedbackListModel cached(*manager_);
    cached.appear();
    QCoreApplication::processEvents();
    EXPECT_EQ(requestsTo("listFeedbackTopics"), 1);
    EXPECT_EQ(cached.contentCase(), FeedbackTopicsMirror::ContentCase::list);
    cached.selectTopic("o");
    EXPECT_TRUE(cached.hasSelectedTopic());
    cached.clearSelection();
    cached.selectTopic("o");
    EXPECT_TRUE(cached.hasSelectedTopic());
    cached.itemCreated();
    ASSERT_TRUE(fetchesReach(2));
}

TEST_F(FeedbackBoardModelTests, LeavingTheScreenCancelsTheFirstLoadButNotARefresh)
{
    BackendStandIn::Reply held{200, topicsAnswer({{topic("o")}, {}, {}, {}})};
    held.held = true;
    standIn_.setReply("listFeedbackTopics", held);
    FeedbackListModel list(*manager_);
    list.appear();
    ASSERT_TRUE(processEventsUntil([&] { return requestsTo("listFeedbackTopics") == 1; }));
    list.disappear();
    ASSERT_TRUE(processEventsUntil([&] { return !manager_->isLoading(); }));
    standIn_.releaseHeld();
    QTest::qWait(100);
    EXPECT_TRUE(manager_->state().topics.isEmpty());

    list.appear();
    ASSERT_TRUE(processEventsUntil([&] { return requestsTo("listFeedbackTopics") == 2; }));
    list.refresh();
    ASSERT_TRUE(processEventsUntil([&] { return requestsTo("listFeedbackTopics") == 3; }));
    list.disappear();
    standIn_.releaseHeld();
    ASSERT_TRUE(processEventsUntil([&] { return !manager_->isLoading(); }));
    EXPECT_EQ(manager_->state().topics.size(), 1);
}

TEST(FeedbackTopicRowTests, RowsShowCategoryBadgesOnlyForBugsAndFeatures)
{
    for (const auto& [category, shown] : {std::pair{std::optional(FeedbackCategory::bug), true},
                                          std::pair{std::optional(FeedbackCategory::feature), true},
                                          std::pair{std::optional(FeedbackCategory::spam), false},
                                          std::pair{std::optional<FeedbackCategory>(), false}}) {
        const QVariantMap row = FeedbackTopicsMirror::topicRow(withCategory(topic("t"), category));
        EXPECT_EQ(row.value("showsCategoryBadge").toBool(), shown);
    }
    const QVariantMap pending = FeedbackTopicsMirror::topicRow(topic("p", FeedbackStatus::pending));
    EXPECT_TRUE(pending.value("isPending").toBool());
    EXPECT_FALSE(pending.value("canVote").toBool());
    EXPECT_FALSE(
        FeedbackTopicsMirror::topicRow(topic("c", FeedbackStatus::completed)).value("canVote").toBool());
    EXPECT_EQ(FeedbackTopicsMirror::topicRow(topic("o")).value("requestCountText"), "1 request");
}

TEST(EscapeKeyFilterTests, EscapeIsTakenFromItsWindowOnlyWhileEnabled)
{
    QQuickWindow board;
    QQuickWindow other;
    EscapeKeyFilter filter;
    int triggered = 0;
    QObject::connect(&filter, &EscapeKeyFilter::triggered, [&] { ++triggered; });
    filter.setWindow(&board);
    auto press = [](QWindow& window, int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
        return event.isAccepted();
    };
    press(board, Qt::Key_Escape);
    press(other, Qt::Key_Escape);
    press(board, Qt::Key_A);
    EXPECT_EQ(triggered, 1);
    filter.setEnabled(false);
    press(board, Qt::Key_Escape);
    EXPECT_EQ(triggered, 1);
    EXPECT_FALSE(filter.isInstalled());
}

} // namespace
