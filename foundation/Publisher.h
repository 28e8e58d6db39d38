#pragma once

#include "Cancellable.h"
#include "Clock.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <variant>
#include <vector>

// The value a signal without arguments carries.
using Void = std::monostate;

template <typename T> class Publisher;

namespace PublisherDetail {

template <typename O> struct OptionalPublisher : std::false_type {
};
template <typename U> struct OptionalPublisher<std::optional<Publisher<U>>> : std::true_type {
    using Output = U;
};

template <typename O> struct IsOptional : std::false_type {
};
template <typename U> struct IsOptional<std::optional<U>> : std::true_type {
};

// Holds the latest value of every upstream and emits them together once each has one.
template <typename... Ts> class CombineLatest {
public:
    using Output = std::tuple<Ts...>;

    static Publisher<Output> make(std::tuple<Publisher<Ts>...> upstreams)
    {
        return Publisher<Output>([upstreams](typename Publisher<Output>::Subscriber subscriber) {
            return subscribe(upstreams, std::move(subscriber), std::index_sequence_for<Ts...>{});
        });
    }

private:
    struct State {
        std::tuple<std::optional<Ts>...> latest;
        std::size_t finished = 0;
        std::vector<Cancellable> upstreams;
    };

    template <std::size_t... I>
    static Cancellable subscribe(const std::tuple<Publisher<Ts>...>& upstreams,
                                 typename Publisher<Output>::Subscriber subscriber, std::index_sequence<I...>)
    {
        auto state = std::make_shared<State>();
        (state->upstreams.push_back(std::get<I>(upstreams).subscribe({
             [subscriber, state](const auto& value) {
                 std::get<I>(state->latest) = value;
                 std::apply(
                     [&](const auto&... latest) {
                         if ((latest.has_value() && ...)) {
                             subscriber.receiveValue(Output(*latest...));
                         }
                     },
                     state->latest);
             },
             [subscriber, state] {
                 if (++state->finished == sizeof...(Ts)) {
                     subscriber.receiveFinished();
                 }
             },
         })),
         ...);
        return Cancellable([state] { state->upstreams.clear(); });
    }
};

} // namespace PublisherDetail

// A cold stream of values that never fails: each subscription gets its own chain and state. Sources
// are Qt signals; a source finishes when its sender is destroyed. Values arrive on the thread the
// source emits on.
template <typename T> class Publisher {
public:
    using Output = T;

    struct Subscriber {
        std::function<void(const T&)> receiveValue;
        std::function<void()> receiveFinished;
    };
    using SubscribeFunction = std::function<Cancellable(Subscriber)>;

    // A value with the one before it; `previous` is absent for the first value.
    struct Pair {
        std::optional<T> previous;
        T current;
        bool operator==(const Pair&) const = default;
    };
    // A value with the one before it, the first paired with the caller's initial value.
    struct SeededPair {
        T previous;
        T current;
        bool operator==(const SeededPair&) const = default;
    };

    // Throttled assignments write the latest value of each interval of this length.
    static constexpr qint64 throttleMilliseconds = 50;

    explicit Publisher(SubscribeFunction subscribe) : subscribe_(std::move(subscribe)) {}

    // The values of a signal with one argument, or Void for each emission of a signal without one.
    template <typename Sender, typename... Args>
    static Publisher fromSignal(const Sender* sender, void (Sender::*signal)(Args...))
    {
        static_assert(sizeof...(Args) <= 1, "a publisher carries one value per signal");
        QPointer<const Sender> guarded(sender);
        return Publisher([guarded, signal](Subscriber subscriber) {
            const Sender* source = guarded.data();
            if (!source) {
                subscriber.receiveFinished();
                return Cancellable();
            }
            QMetaObject::Connection values;
            if constexpr (sizeof...(Args) == 0) {
                values = QObject::connect(source, signal, [subscriber] { subscriber.receiveValue(Void{}); });
            } else {
                values = QObject::connect(source, signal, [subscriber](const std::decay_t<Args>&... value) {
                    subscriber.receiveValue(value...);
                });
            }
            const auto finished =
                QObject::connect(source, &QObject::destroyed, [subscriber] { subscriber.receiveFinished(); });
            return Cancellable([values, finished] {
                QObject::disconnect(values);
                QObject::disconnect(finished);
            });
        });
    }

    // Finishes at once without a value.
    static Publisher empty()
    {
        return Publisher([](Subscriber subscriber) {
            subscriber.receiveFinished();
            return Cancellable();
        });
    }

    Cancellable subscribe(Subscriber subscriber) const
    {
        if (!subscriber.receiveFinished) {
            subscriber.receiveFinished = [] {};
        }
        return subscribe_(std::move(subscriber));
    }

    Cancellable sink(std::function<void(const T&)> receiveValue,
                     std::function<void()> receiveFinished = {}) const
    {
        return subscribe({std::move(receiveValue), std::move(receiveFinished)});
    }

    template <typename F> auto map(F transform) const
    {
        using U = std::decay_t<std::invoke_result_t<const F&, const T&>>;
        return Publisher<U>([upstream = *this, transform](typename Publisher<U>::Subscriber subscriber) {
            return upstream.subscribe({
                [subscriber, transform](const T& value) {
                    subscriber.receiveValue(std::invoke(transform, value));
                },
                subscriber.receiveFinished,
            });
        });
    }

    // The latest values of this and four more publishers, first once all five have a value.
    template <typename B, typename C, typename D, typename E>
    Publisher<std::tuple<T, B, C, D, E>> combineLatest(const Publisher<B>& b, const Publisher<C>& c,
                                                       const Publisher<D>& d, const Publisher<E>& e) const
    {
        return PublisherDetail::CombineLatest<T, B, C, D, E>::make({*this, b, c, d, e});
    }

    template <typename B, typename C, typename D, typename E, typename F>
    auto combineLatest(const Publisher<B>& b, const Publisher<C>& c, const Publisher<D>& d,
                       const Publisher<E>& e, F transform) const
    {
        return combineLatest(b, c, d, e).map([transform](const std::tuple<T, B, C, D, E>& values) {
            return std::apply(transform, values);
        });
    }

    // Arrays of this publisher's latest value followed by those of `others`, in order.
    Publisher<QList<T>> combineLatest(const QList<Publisher<T>>& others) const
    {
        Publisher<QList<T>> accumulated = map([](const T& value) { return QList<T>{value}; });
        for (const Publisher<T>& other : others) {
            accumulated = PublisherDetail::CombineLatest<QList<T>, T>::make({accumulated, other})
                              .map([](const std::tuple<QList<T>, T>& pair) {
                                  QList<T> values = std::get<0>(pair);
                                  values.append(std::get<1>(pair));
                                  return values;
                              });
        }
        return accumulated;
    }

    Publisher<Pair> withPrevious() const
    {
        return Publisher<Pair>([upstream = *this](typename Publisher<Pair>::Subscriber subscriber) {
            auto last = std::make_shared<std::optional<T>>();
            return upstream.subscribe({
                [subscriber, last](const T& value) {
                    Pair pair{*last, value};
                    *last = value;
                    subscriber.receiveValue(pair);
                },
                subscriber.receiveFinished,
            });
        });
    }

    Publisher<SeededPair> withPrevious(const T& initial) const
    {
        return Publisher<SeededPair>(
            [upstream = *this, initial](typename Publisher<SeededPair>::Subscriber subscriber) {
                auto last = std::make_shared<T>(initial);
                return upstream.subscribe({
                    [subscriber, last](const T& value) {
                        SeededPair pair{*last, value};
                        *last = value;
                        subscriber.receiveValue(pair);
                    },
                    subscriber.receiveFinished,
                });
            });
    }

    Publisher<Void> mapToVoid() const
    {
        return map([](const T&) { return Void{}; });
    }

    // Maps each value, a sequence, to the list of the transform of its elements.
    template <typename F> auto mapElements(F transform) const
    {
        return map([transform](const T& sequence) {
            QList<std::decay_t<std::invoke_result_t<const F&, decltype(*std::begin(sequence))>>> result;
            for (const auto& element : sequence) {
                result.append(std::invoke(transform, element));
            }
            return result;
        });
    }

    // For each value the transform gives an optional publisher: its values are merged into the output
    // (wrapped as present when they are not optional already); no publisher gives one absent value,
    // after which the output never finishes. Earlier inner publishers keep running.
    template <typename F> auto flatMapOptional(F transform) const
    {
        using Result = std::decay_t<std::invoke_result_t<const F&, const T&>>;
        static_assert(PublisherDetail::OptionalPublisher<Result>::value,
                      "the transform returns std::optional<Publisher<…>>");
        using Inner = typename PublisherDetail::OptionalPublisher<Result>::Output;
        using U = std::conditional_t<PublisherDetail::IsOptional<Inner>::value, Inner, std::optional<Inner>>;

        return Publisher<U>([upstream = *this, transform](typename Publisher<U>::Subscriber subscriber) {
            struct State {
                std::map<quint64, Cancellable> inners;
                quint64 nextInner = 0;
                bool upstreamFinished = false;
                bool endless = false;
                Cancellable upstream;
                void finishIfDone(const typename Publisher<U>::Subscriber& subscriber) const
                {
                    if (upstreamFinished && inners.empty() && !endless) {
                        subscriber.receiveFinished();
                    }
                }
            };
            auto state = std::make_shared<State>();
            state->upstream = upstream.subscribe({
                [subscriber, transform, state](const T& value) {
                    std::optional<Publisher<Inner>> inner = std::invoke(transform, value);
                    if (!inner) {
                        state->endless = true;
                        subscriber.receiveValue(U{});
                        return;
                    }
                    const quint64 id = state->nextInner++;
                    state->inners.emplace(id, Cancellable());
                    Cancellable subscription = inner->subscribe({
                        [subscriber](const Inner& innerValue) { subscriber.receiveValue(U(innerValue)); },
                        [subscriber, state, id] {
                            state->inners.erase(id);
                            state->finishIfDone(subscriber);
                        },
                    });
                    if (auto it = state->inners.find(id); it != state->inners.end()) {
                        it->second = std::move(subscription);
                    }
                },
                [subscriber, state] {
                    state->upstreamFinished = true;
                    state->finishIfDone(subscriber);
                },
            });
            return Cancellable([state] {
                state->upstream.cancel();
                std::map<quint64, Cancellable> inners = std::move(state->inners);
            });
        });
    }

    // Emits `changed` on the target for every value, while the target lives.
    template <typename Target> Cancellable forwardChanges(Target* target, void (Target::*changed)()) const
    {
        QPointer<Target> guarded(target);
        return sink([guarded, changed](const T&) {
            if (Target* object = guarded.data()) {
                (object->*changed)();
            }
        });
    }

    // Writes the latest value of each throttle interval through `setter` on the root's thread, unless
    // `isDuplicate(getter(root), value)` holds at that moment. Ends when cancelled or when root is
    // destroyed.
    template <typename Root, typename Getter, typename Setter, typename IsDuplicate>
    requires std::derived_from<Root, QObject> && std::invocable<Getter, Root*> &&
        std::invocable<Setter, Root*, const T&> && std::predicate < IsDuplicate,
        std::invoke_result_t<Getter, Root*>,
    const T& > Cancellable throttledAssign(Root* root, Getter getter, Setter setter, IsDuplicate isDuplicate,
                                           Clock& clock = Clock::system()) const
    {
        return throttledWrite<Root>(
            root,
            [getter, setter, isDuplicate](Root* target, const T& value) {
                if (!std::invoke(isDuplicate, std::invoke(getter, target), value)) {
                    std::invoke(setter, target, value);
                }
            },
            clock);
    }

    // The same, skipping values equal to what the property holds.
    template <typename Root, typename Getter, typename Setter>
    requires std::derived_from<Root, QObject> && std::invocable<Getter, Root*> &&
        std::invocable<Setter, Root*, const T&> && std::equality_comparable<T>
            Cancellable throttledAssign(Root* root, Getter getter, Setter setter,
                                        Clock& clock = Clock::system())
    const { return throttledAssign(root, getter, setter, std::equal_to<>(), clock); }

    // Writes every throttled value without comparing; the assignment lives as long as root.
    template <typename Root, typename Setter>
    requires std::derived_from<Root, QObject> && std::invocable<Setter, Root*, const T&>
    void throttledAssign(Root* root, Setter setter, Clock& clock = Clock::system()) const
    {
        auto subscription = std::make_shared<Cancellable>(throttledWrite<Root>(
            root, [setter](Root* target, const T& value) { std::invoke(setter, target, value); }, clock));
        auto* lifetime = new QObject(root);
        QObject::connect(lifetime, &QObject::destroyed, [subscription] { subscription->cancel(); });
    }

    // The latest value of each interval of `intervalMilliseconds`, delivered on the context's thread: the
    // first value of a quiet spell opens an interval, its last value is delivered when the interval ends.
    // Finishes when the context is destroyed.
    Publisher throttle(qint64 intervalMilliseconds, QObject* context, Clock& clock = Clock::system()) const
    {
        QPointer<QObject> guarded(context);
        return Publisher([upstream = *this, intervalMilliseconds, guarded, &clock](Subscriber subscriber) {
            struct State {
                bool active = true;
                std::optional<T> latest;
                std::unique_ptr<ScheduledCall> interval;
            };
            auto state = std::make_shared<State>();
            std::weak_ptr<State> weak = state;
            auto deliver = [weak, subscriber] {
                const auto state = weak.lock();
                if (!state || !state->active || !state->latest) {
                    return;
                }
                const T value = *std::exchange(state->latest, std::nullopt);
                subscriber.receiveValue(value);
            };
            // Runs on the context's thread.
            auto receive = [weak, guarded, deliver, intervalMilliseconds, &clock](const T& value) {
                const auto state = weak.lock();
                if (!state || !state->active || !guarded) {
                    return;
                }
                state->latest = value;
                if (!state->interval || !state->interval->isPending()) {
                    state->interval = clock.schedule(intervalMilliseconds, guarded.data(), deliver);
                }
            };
            Cancellable upstreamSubscription = upstream.sink([guarded, receive](const T& value) {
                QObject* target = guarded.data();
                if (!target) {
                    return;
                }
                if (QThread::currentThread() == target->thread()) {
                    receive(value);
                } else {
                    QMetaObject::invokeMethod(
                        target, [receive, value] { receive(value); }, Qt::QueuedConnection);
                }
            });
            Cancellable contextGone;
            if (QObject* target = guarded.data()) {
                const auto destroyed = QObject::connect(target, &QObject::destroyed, [subscriber, weak] {
                    if (const auto state = weak.lock(); state && state->active) {
                        state->active = false;
                        subscriber.receiveFinished();
                    }
                });
                contextGone = Cancellable([destroyed] { QObject::disconnect(destroyed); });
            }
            auto subscription = std::make_shared<Cancellable>(std::move(upstreamSubscription));
            auto lifetime = std::make_shared<Cancellable>(std::move(contextGone));
            return Cancellable([state, subscription, lifetime] {
                state->active = false;
                subscription->cancel();
                lifetime->cancel();
                state->interval.reset();
                state->latest.reset();
            });
        });
    }

private:
    template <typename Root>
    Cancellable throttledWrite(Root* root, std::function<void(Root*, const T&)> write, Clock& clock) const
    {
        QPointer<Root> guarded(root);
        return throttle(throttleMilliseconds, root, clock).sink([guarded, write](const T& value) {
            if (Root* target = guarded.data()) {
                write(target, value);
            }
        });
    }

    SubscribeFunction subscribe_;
};

// The latest values of all publishers as one array in collection order; an empty collection finishes
// at once.
template <typename T> Publisher<QList<T>> combineLatest(const QList<Publisher<T>>& publishers)
{
    if (publishers.isEmpty()) {
        return Publisher<QList<T>>::empty();
    }
    return publishers.first().combineLatest(publishers.sliced(1));
}

// The values of all publishers in arrival order; finishes when all have finished (at once when
// there are none).
template <typename T> Publisher<T> merge(const QList<Publisher<T>>& publishers)
{
    return Publisher<T>([publishers](typename Publisher<T>::Subscriber subscriber) {
        struct State {
            qsizetype finished = 0;
            std::vector<Cancellable> upstreams;
        };
        auto state = std::make_shared<State>();
        if (publishers.isEmpty()) {
            subscriber.receiveFinished();
        }
        for (const Publisher<T>& publisher : publishers) {
            state->upstreams.push_back(publisher.subscribe({
                subscriber.receiveValue,
                [subscriber, state, count = publishers.size()] {
                    if (++state->finished == count) {
                        subscriber.receiveFinished();
                    }
                },
            }));
        }
        return Cancellable([state] { state->upstreams.clear(); });
    });
}
