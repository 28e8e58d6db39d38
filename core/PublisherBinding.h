#pragma once

#include "Binding.h"
#include "Publisher.h"

#include <QObject>
#include <functional>
#include <optional>
#include <type_traits>

// Copies a publisher's values into bindings, for view state fed from models. Absent publishers deliver
// nothing.
namespace PublisherBinding {

// The first value at once (on the emitting thread), every later one throttled to the latest of each
// interval on the context's thread.
template <typename T>
Publisher<T> firstThenThrottled(const Publisher<T>& publisher, qint64 intervalMilliseconds, QObject* context,
                                Clock& clock = Clock::system())
{
    return Publisher<T>(
        [publisher, intervalMilliseconds, context, &clock](typename Publisher<T>::Subscriber subscriber) {
            struct State {
                bool first = true;
                std::function<void(const T&)> later;
            };
            auto state = std::make_shared<State>();
            // Later values reach the throttle through this inner stream, which the upstream feeds.
            Publisher<T> rest([state](typename Publisher<T>::Subscriber inner) {
                state->later = inner.receiveValue;
                return Cancellable([state] { state->later = {}; });
            });
            auto throttled = std::make_shared<Cancellable>(
                rest.throttle(intervalMilliseconds, context, clock).sink(subscriber.receiveValue));
            auto upstream = std::make_shared<Cancellable>(publisher.subscribe({
                [state, subscriber](const T& value) {
                    if (std::exchange(state->first, false)) {
                        subscriber.receiveValue(value);
                    } else if (state->later) {
                        state->later(value);
                    }
                },
                subscriber.receiveFinished,
            }));
            return Cancellable([upstream, throttled] {
                upstream->cancel();
                throttled->cancel();
            });
        });
}

// Drops a value equal to the one delivered just before it.
template <typename T> Publisher<T> removeDuplicates(const Publisher<T>& publisher)
{
    return Publisher<T>([publisher](typename Publisher<T>::Subscriber subscriber) {
        auto last = std::make_shared<std::optional<T>>();
        return publisher.subscribe({
            [subscriber, last](const T& value) {
                if (*last == value) {
                    return;
                }
                *last = value;
                subscriber.receiveValue(value);
            },
            subscriber.receiveFinished,
        });
    });
}

// Writes each value of the first-then-throttled stream when it differs from the binding's value.
template <typename T>
Cancellable bind(const std::optional<Publisher<T>>& publisher, const Binding<T>& binding, QObject* context,
                 qint64 intervalMilliseconds = 100, Clock& clock = Clock::system())
{
    if (!publisher) {
        return Cancellable();
    }
    return firstThenThrottled(*publisher, intervalMilliseconds, context, clock)
        .sink([binding](const T& value) {
            if (!(binding.get() == value)) {
                binding.set(value);
            }
        });
}

// Writes every value that `isDuplicate(new, current)` does not call a duplicate.
template <typename T, typename IsDuplicate>
Cancellable bind(const std::optional<Publisher<T>>& publisher, const Binding<T>& binding,
                 IsDuplicate isDuplicate)
{
    if (!publisher) {
        return Cancellable();
    }
    return publisher->sink([binding, isDuplicate](const T& value) {
        if (!std::invoke(isDuplicate, value, binding.get())) {
            binding.set(value);
        }
    });
}

// Every value, written when it differs from the binding's.
template <typename T>
Cancellable bind(const std::optional<Publisher<T>>& publisher, const Binding<T>& binding)
{
    return bind(publisher, binding, std::equal_to<T>());
}

// The same, with the publisher made once, when the binding is built.
template <typename T, typename MakePublisher>
    requires std::is_invocable_r_v<std::optional<Publisher<T>>, MakePublisher>
Cancellable bind(MakePublisher makePublisher, const Binding<T>& binding)
{
    return PublisherBinding::bind<T>(std::optional<Publisher<T>>(std::invoke(makePublisher)), binding);
}

// Assigns the first value and the throttled later ones without repeats.
template <typename T>
Cancellable assign(const Publisher<T>& publisher, const Binding<T>& binding, qint64 intervalMilliseconds,
                   QObject* context, Clock& clock = Clock::system())
{
    return removeDuplicates(firstThenThrottled(publisher, intervalMilliseconds, context, clock))
        .sink([binding](const T& value) { binding.set(value); });
}

} // namespace PublisherBinding
