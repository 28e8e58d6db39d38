#include "ManualClock.h"
#include "Publisher.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

class IntSource : public QObject {
    Q_OBJECT
signals:
    void sent(int value);
    void ping();
};

class TextSource : public QObject {
    Q_OBJECT
signals:
    void sent(const QString& value);
};

class Target : public QObject {
    Q_OBJECT
public:
    int count() const { return count_; }
    void setCount(int count)
    {
        count_ = count;
        writes.push_back(count);
        writeThreads.push_back(QThread::currentThread());
    }

    std::vector<int> writes;
    std::vector<QThread*> writeThreads;

signals:
    void changed();

private:
    int count_ = 0;
};

namespace {

template <typename T> struct Recording {
    std::vector<T> values;
    bool finished = false;
    Cancellable subscription;
};

template <typename T> std::shared_ptr<Recording<T>> record(const Publisher<T>& publisher)
{
    auto recording = std::make_shared<Recording<T>>();
    Recording<T>* raw = recording.get();
    raw->subscription = publisher.sink([raw](const T& value) { raw->values.push_back(value); },
                                       [raw] { raw->finished = true; });
    return recording;
}

Publisher<int> ints(const IntSource& source)
{
    return Publisher<int>::fromSignal(&source, &IntSource::sent);
}

} // namespace

TEST(Publisher, CombineLatestOfFiveWaitsForAllThenEmitsOnEveryChange)
{
    IntSource a, c, d;
    TextSource b, e;
    const auto texts = [](const TextSource& source) {
        return Publisher<QString>::fromSignal(&source, &TextSource::sent);
    };
    auto tuples = record(ints(a).combineLatest(texts(b), ints(c), ints(d), texts(e)));
    auto joined = record(ints(a).combineLatest(
        texts(b), ints(c), ints(d), texts(e), [](int a, const QString& b, int c, int d, const QString& e) {
            return QStringLiteral("%1%2%3%4%5").arg(a).arg(b).arg(c).arg(d).arg(e);
        }));

    emit a.sent(1);
    emit b.sent(QStringLiteral("b"));
    emit c.sent(3);
    emit a.sent(2);
    emit d.sent(4);
    EXPECT_TRUE(tuples->values.empty());
    emit e.sent(QStringLiteral("e"));
    emit c.sent(5);

    using Tuple = std::tuple<int, QString, int, int, QString>;
    EXPECT_EQ(tuples->values, (std::vector<Tuple>{{2, "b", 3, 4, "e"}, {2, "b", 5, 4, "e"}}));
    EXPECT_EQ(joined->values, (std::vector<QString>{"2b34e", "2b54e"}));
}

TEST(Publisher, CombineLatestOfACollection)
{
    {
        SCOPED_TRACE("empty: finishes at once without a value");
        auto combined = record(combineLatest(QList<Publisher<int>>{}));
        EXPECT_TRUE(combined->values.empty());
        EXPECT_TRUE(combined->finished);
    }
    {
        SCOPED_TRACE("one element: one-element arrays");
        IntSource only;
        auto combined = record(combineLatest(QList<Publisher<int>>{ints(only)}));
        emit only.sent(7);
        emit only.sent(8);
        EXPECT_EQ(combined->values, (std::vector<QList<int>>{{7}, {8}}));
    }
    {
        SCOPED_TRACE("three: nothing until all have emitted, then full arrays in collection order");
        IntSource first, second, third;
        auto combined = record(combineLatest(QList<Publisher<int>>{ints(first), ints(second), ints(third)}));
        emit third.sent(3);
        emit first.sent(1);
        EXPECT_TRUE(combined->values.empty());
        emit second.sent(2);
        emit third.sent(30);
        emit first.sent(10);
        EXPECT_EQ(combined->values, (std::vector<QList<int>>{{1, 2, 3}, {1, 2, 30}, {10, 2, 30}}));
    }
}

TEST(Publisher, CombineLatestWithASilentPublisherNeverEmitsButFinishesWhenAllHave)
{
    auto first = std::make_unique<IntSource>();
    auto silent = std::make_unique<IntSource>();
    auto combined = record(ints(*first).combineLatest(QList<Publisher<int>>{ints(*silent)}));
    emit first->sent(1);
    silent.reset();
    emit first->sent(2);
    EXPECT_TRUE(combined->values.empty());
    EXPECT_FALSE(combined->finished);
    first.reset();
    EXPECT_TRUE(combined->finished);
}

TEST(Publisher, MergeDeliversInArrivalOrderAndFinishesWhenAllHave)
{
    auto left = std::make_unique<IntSource>();
    auto right = std::make_unique<IntSource>();
    auto merged = record(merge(QList<Publisher<int>>{ints(*left), ints(*right)}));
    emit right->sent(1);
    emit left->sent(2);
    emit right->sent(3);
    left.reset();
    EXPECT_FALSE(merged->finished);
    right.reset();
    EXPECT_EQ(merged->values, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(merged->finished);

    EXPECT_TRUE(record(merge(QList<Publisher<int>>{}))->finished);
}

TEST(Publisher, WithPreviousPairsEachValueWithTheOneBefore)
{
    IntSource source;
    using Pair = Publisher<int>::Pair;
    using SeededPair = Publisher<int>::SeededPair;
    const auto pairs = ints(source).withPrevious();
    auto early = record(pairs);
    auto seeded = record(ints(source).withPrevious(0));
    emit source.sent(1);
    auto late = record(pairs);
    emit source.sent(2);
    emit source.sent(3);

    EXPECT_EQ(early->values, (std::vector<Pair>{{std::nullopt, 1}, {1, 2}, {2, 3}}));
    EXPECT_EQ(seeded->values, (std::vector<SeededPair>{{0, 1}, {1, 2}, {2, 3}}));
    // Each subscription has its own accumulator.
    EXPECT_EQ(late->values, (std::vector<Pair>{{std::nullopt, 2}, {2, 3}}));
}

TEST(Publisher, MappingOperators)
{
    IntSource source;
    TextSource words;
    auto voids = record(ints(source).mapToVoid());
    auto pings = record(Publisher<Void>::fromSignal(&source, &IntSource::ping));
    auto uppers = record(Publisher<QString>::fromSignal(&words, &TextSource::sent).mapElements([](QChar c) {
        return c.isUpper();
    }));
    emit source.sent(1);
    emit source.sent(2);
    emit source.ping();
    emit words.sent(QStringLiteral("aBc"));
    emit words.sent(QString());

    EXPECT_EQ(voids->values.size(), 2u);
    EXPECT_EQ(pings->values.size(), 1u);
    EXPECT_EQ(uppers->values, (std::vector<QList<bool>>{{false, true, false}, {}}));
}

TEST(Publisher, FlatMapOptionalKeepsEarlierInnersAndEmitsAbsentForNoPublisher)
{
    IntSource upstream;
    IntSource inner;
    auto output = record(ints(upstream).flatMapOptional([&](int value) -> std::optional<Publisher<int>> {
        if (value == 1) {
            return ints(inner);
        }
        return std::nullopt;
    }));
    emit upstream.sent(1);
    emit inner.sent(10);
    emit upstream.sent(2);
    emit inner.sent(11);
    EXPECT_EQ(output->values, (std::vector<std::optional<int>>{10, std::nullopt, 11}));
}

TEST(Publisher, FlatMapOptionalPassesOptionalInnerValuesUnchanged)
{
    auto upstream = std::make_unique<IntSource>();
    auto inner = std::make_unique<IntSource>();
    const auto innerOptionals =
        ints(*inner).map([](int value) { return value < 0 ? std::nullopt : std::optional<int>(value); });
    auto output = record(ints(*upstream).flatMapOptional(
        [&](int) { return std::optional<Publisher<std::optional<int>>>(innerOptionals); }));
    emit upstream->sent(0);
    emit upstream->sent(0);
    emit inner->sent(-1);
    emit inner->sent(5);
    // Both inner subscriptions stay alive, so each inner value arrives twice.
    EXPECT_EQ(output->values, (std::vector<std::optional<int>>{std::nullopt, std::nullopt, 5, 5}));

    upstream.reset();
    EXPECT_FALSE(output->finished);
    inner.reset();
    EXPECT_TRUE(output->finished);
}

TEST(Publisher, FlatMapOptionalNeverFinishesOnceATransformGaveNoPublisher)
{
    auto upstream = std::make_unique<IntSource>();
    auto output =
        record(ints(*upstream).flatMapOptional([](int) { return std::optional<Publisher<int>>(); }));
    emit upstream->sent(1);
    upstream.reset();
    EXPECT_EQ(output->values, (std::vector<std::optional<int>>{std::nullopt}));
    EXPECT_FALSE(output->finished);
}

TEST(Publisher, ForwardChangesEmitsTheTargetsSignalUntilCancelled)
{
    IntSource source;
    auto target = std::make_unique<Target>();
    int changes = 0;
    QObject::connect(target.get(), &Target::changed, [&] { ++changes; });
    Cancellable forwarding = ints(source).forwardChanges(target.get(), &Target::changed);
    emit source.sent(1);
    emit source.sent(1);
    EXPECT_EQ(changes, 2);
    target.reset();
    emit source.sent(2); // the target is gone: nothing to call
    forwarding.cancel();
}

TEST(Publisher, ThrottledAssignWritesTheLatestValueOfEachIntervalUnlessItIsAlreadyHeld)
{
    ManualClock clock;
    IntSource source;
    Target target;
    Cancellable assignment = ints(source).throttledAssign(&target, &Target::count, &Target::setCount, clock);

    emit source.sent(1);
    clock.advance(20);
    emit source.sent(2);
    emit source.sent(3);
    clock.advance(29);
    EXPECT_TRUE(target.writes.empty());
    clock.advance(1);
    EXPECT_EQ(target.writes, (std::vector<int>{3}));

    // Compared with what the property holds at delivery, not with the last value delivered.
    emit source.sent(3);
    clock.advance(50);
    target.setCount(9);
    emit source.sent(3);
    clock.advance(50);
    EXPECT_EQ(target.writes, (std::vector<int>{3, 9, 3}));

    assignment.cancel();
    emit source.sent(4);
    clock.advance(100);
    EXPECT_EQ(target.count(), 3);
}

TEST(Publisher, ThrottledAssignWithAPredicateAsksItWithCurrentAndNew)
{
    ManualClock clock;
    IntSource source;
    Target target;
    std::vector<std::pair<int, int>> asked;
    Cancellable assignment = ints(source).throttledAssign(
        &target, &Target::count, &Target::setCount,
        [&](int current, int value) {
            asked.emplace_back(current, value);
            return value % 2 == 1;
        },
        clock);
    emit source.sent(2);
    clock.advance(50);
    emit source.sent(3);
    clock.advance(50);
    emit source.sent(2);
    clock.advance(50);
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 2}, {2, 3}, {2, 2}}));
    EXPECT_EQ(target.writes, (std::vector<int>{2, 2}));
}

TEST(Publisher, ThrottledAssignToAPropertyWritesWithoutComparingWhileTheRootLives)
{
    ManualClock clock;
    IntSource source;
    auto target = std::make_unique<Target>();
    ints(source).throttledAssign(target.get(), &Target::setCount, clock);
    emit source.sent(0);
    clock.advance(50);
    emit source.sent(0);
    clock.advance(50);
    EXPECT_EQ(target->writes, (std::vector<int>{0, 0}));
    emit source.sent(1);
    target.reset();
    clock.advance(50);
    emit source.sent(2);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(Publisher, ThrottledAssignWritesOnTheRootsThread)
{
    ManualClock clock;
    IntSource source;
    Target target;
    Cancellable assignment = ints(source).throttledAssign(&target, &Target::count, &Target::setCount, clock);
    std::thread([&] { emit source.sent(5); }).join();
    QCoreApplication::processEvents();
    clock.advance(50);
    EXPECT_EQ(target.writes, (std::vector<int>{5}));
    EXPECT_EQ(target.writeThreads, (std::vector<QThread*>{QThread::currentThread()}));
}

#include "PublisherTests.moc"
