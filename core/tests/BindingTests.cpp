#include "Binding.h"
#include "ManualClock.h"
#include "PublisherBinding.h"
#include "ViewModel.h"

#include <QList>
#include <gtest/gtest.h>

using namespace BindingAdapters;

namespace {

// A signal source for publishers.
class Source : public QObject {
    Q_OBJECT
public:
    int connections() const { return receivers(SIGNAL(value(int))); }
signals:
    void value(int value);
};

class Model : public ViewModel {
    Q_OBJECT
public:
    Model(Source& source, Clock& clock) : ViewModel(clock), source_(source) {}
    int count() const { return count_; }
    void setCount(const int& count)
    {
        count_ = count;
        ++writes;
    }
    QList<int> handled;
    QList<int> distinct;
    QList<QString> mapped;
    int writes = 0;

protected:
    void setup() override
    {
        const auto values = Publisher<int>::fromSignal(&source_, &Source::value);
        observe(values, [this](const int& value) { handled << value; });
        observeDistinct(values, [this](const int& value) { distinct << value; });
        assign(values, &Model::setCount);
        assign(
            values, [](const int& value) { return QString::number(value); }, &Model::setText);
    }

private:
    void setText(const QString& text) { mapped << text; }

    Source& source_;
    int count_ = 0;
};

} // namespace

TEST(Binding, AdaptersReadAndWriteTheSource)
{
    auto names = Binding<std::optional<QStringList>>::constant(QStringList{QStringLiteral("a")});
    const Binding<QStringList> list = nilAsEmpty(names);
    list.set({});
    EXPECT_EQ(names.get(), std::nullopt) << "clearing the last element stores nothing";
    EXPECT_EQ(list.get(), QStringList());

    auto plain = Binding<QStringList>::constant({QStringLiteral("x")});
    emptyAsNil(plain).set(std::nullopt);
    EXPECT_EQ(plain.get(), QStringList());

    auto flag = Binding<bool>::constant(true);
    EXPECT_FALSE(negated(flag).get());
    negated(flag).set(false);
    EXPECT_TRUE(flag.get());

    auto dictionary = Binding<QVariantMap>::constant({{QStringLiteral("k"), QStringLiteral("text")}});
    const Binding<int> entry = value(dictionary, QStringLiteral("k"), 7);
    EXPECT_EQ(entry.get(), 7) << "an entry of another type reads as the default";
    entry.set(3);
    EXPECT_EQ(dictionary.get().value(QStringLiteral("k")), QVariant(3));

    auto length = Binding<qreal>::constant(1.5);
    EXPECT_EQ(asDouble(length).get(), 1.5);
    asDouble(length).set(0.1);
    EXPECT_EQ(length.get(), 0.1) << "no precision is lost on the way";
}

TEST(Binding, MappedWritesKeepTheTransaction)
{
    std::optional<Transaction> seen;
    int stored = 1;
    const Binding<int> source([&] { return stored; },
                              [&](const int& value, const Transaction& transaction) {
                                  stored = value;
                                  seen = transaction;
                              });
    const auto text = source.map([](int value) { return QString::number(value); },
                                 [](const QString& value) { return value.toInt(); });
    EXPECT_EQ(text.get(), QStringLiteral("1"));
    text.set(QStringLiteral("5"), Transaction{true});
    EXPECT_EQ(stored, 5);
    EXPECT_EQ(seen, Transaction{true});
}

TEST(Binding, MadeBindingsCallTheirWriterOrNothing)
{
    struct Root {
        int value = 0;
    };
    Root root;
    int calls = 0;
    const auto reading = Binding<int>::constant(4);
    const Binding<int> withMember = makeBinding(reading, &Root::value, &root, [&] { ++calls; });
    withMember.set(9);
    EXPECT_EQ(root.value, 9);
    EXPECT_EQ(calls, 1);
    const Binding<int> withoutMember = makeBinding<int, Root>(reading, nullptr, &root, [&] { ++calls; });
    withoutMember.set(11);
    EXPECT_EQ(root.value, 9);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(withoutMember.get(), 4);
    QList<int> written;
    makeBinding<int>(reading, [&](const int& value) { written << value; }).set(2);
    EXPECT_EQ(written, QList<int>{2});
}

TEST(PublisherBinding, BindWritesOnlyChangedValues)
{
    Source source;
    int stored = 1;
    int writes = 0;
    const Binding<int> target([&] { return stored; },
                              [&](const int& value, const Transaction&) {
                                  stored = value;
                                  ++writes;
                              });
    const auto values = Publisher<int>::fromSignal(&source, &Source::value);
    Cancellable plain = PublisherBinding::bind<int>(values, target);
    emit source.value(1);
    emit source.value(1);
    emit source.value(2);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(stored, 2);
    plain.cancel();

    int made = 0;
    Cancellable deferred = PublisherBinding::bind<int>(
        [&] {
            ++made;
            return std::optional(values);
        },
        target);
    EXPECT_EQ(made, 1) << "the publisher is made when the binding is built";
    emit source.value(2);
    emit source.value(3);
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(made, 1);
    deferred.cancel();
    Cancellable deferredNone
        = PublisherBinding::bind<int>([] { return std::optional<Publisher<int>>(); }, target);
    emit source.value(4);
    EXPECT_EQ(stored, 3);
    stored = 2;

    Cancellable every = PublisherBinding::bind<int>(values, target, [](int, int) { return false; });
    emit source.value(2);
    emit source.value(2);
    EXPECT_EQ(writes, 4) << "a comparison that never answers true writes equal values too";
    every.cancel();

    ManualClock clock;
    QObject context;
    Cancellable none = PublisherBinding::bind<int>(std::nullopt, target, &context, 100, clock);
    emit source.value(40);
    clock.advance(200);
    EXPECT_EQ(stored, 2);
}

TEST(PublisherBinding, ThrottledBindDeliversTheFirstAtOnceAndTheLatestPerInterval)
{
    Source source;
    ManualClock clock;
    QObject context;
    QList<int> written;
    const Binding<int> target([&] { return written.isEmpty() ? 0 : written.last(); },
                              [&](const int& value, const Transaction&) { written << value; });
    Cancellable binding = PublisherBinding::bind<int>(Publisher<int>::fromSignal(&source, &Source::value),
                                                      target, &context, 100, clock);
    emit source.value(1);
    EXPECT_EQ(written, QList<int>{1});
    emit source.value(2);
    emit source.value(3);
    clock.advance(99);
    EXPECT_EQ(written, QList<int>{1});
    clock.advance(1);
    EXPECT_EQ(written, (QList<int>{1, 3}));
}

TEST(ViewModel, FirstValueAtOnceThenOnePerWindow)
{
    Source source;
    ManualClock clock;
    const auto model = ViewModel::make<Model>(source, clock);
    emit source.value(5);
    EXPECT_EQ(model->handled, QList<int>{5});
    EXPECT_EQ(model->count(), 5);
    EXPECT_EQ(model->mapped, QStringList{QStringLiteral("5")});
    // Five values within 10 ms: the last of them arrives when the window closes.
    for (int value : {5, 6, 7, 8, 9}) {
        emit source.value(value);
        clock.advance(2);
    }
    clock.advance(50);
    EXPECT_EQ(model->handled, (QList<int>{5, 9}));
    // The first throttled value is compared with nothing before it on its own stream.
    emit source.value(9);
    clock.advance(50);
    EXPECT_EQ(model->handled, (QList<int>{5, 9, 9}));
    EXPECT_EQ(model->distinct, (QList<int>{5, 9}));
    EXPECT_EQ(model->mapped, (QStringList{QStringLiteral("5"), QStringLiteral("9"), QStringLiteral("9")}));
}

TEST(ViewModel, AReleasedModelTakesNoMoreValues)
{
    Source source;
    ManualClock clock;
    auto model = ViewModel::make<Model>(source, clock);
    EXPECT_GT(source.connections(), 0);
    emit source.value(1);
    emit source.value(2);
    model.reset();
    // Its subscriptions ended with it, and the pending window runs on nothing.
    EXPECT_EQ(source.connections(), 0);
    clock.advance(100);
    emit source.value(3);
}

#include "BindingTests.moc"
