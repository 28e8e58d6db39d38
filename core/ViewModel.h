#pragma once

#include "Binding.h"
#include "PublisherBinding.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

// The base of screen models fed by publishers: a model takes a publisher's first value at once and
// afterwards at most one value per 50 ms (the latest), on its own thread. Models connect their
// publishers in `setup()`, which runs once the object is whole: make them with `make<T>()`.
class ViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 throttleMilliseconds = 50;

    explicit ViewModel(Clock& clock = Clock::system(), QObject* parent = nullptr)
        : QObject(parent), clock_(clock)
    {
    }

    template <typename Model, typename... Args> static std::unique_ptr<Model> make(Args&&... args)
    {
        auto model = std::make_unique<Model>(std::forward<Args>(args)...);
        static_cast<ViewModel*>(model.get())->setup();
        return model;
    }

    // The subscriptions of this model; they end with it.
    std::vector<Cancellable>& cancellables() { return cancellables_; }

protected:
    // Connects the model's publishers; nothing in the base class.
    virtual void setup() {}

    template <typename T, typename Handler> void observe(const Publisher<T>& publisher, Handler handler)
    {
        cancellables_.push_back(throttled(publisher).sink(handler));
    }
    // The same, dropping a later value equal to the one delivered before it.
    template <typename T, typename Handler>
    void observeDistinct(const Publisher<T>& publisher, Handler handler)
    {
        cancellables_.push_back(laterDistinct(publisher).sink(handler));
    }
    // Writes each value through the model's setter while the model lives.
    template <typename T, typename Model>
    void assign(const Publisher<T>& publisher, void (Model::*setter)(const T&))
    {
        cancellables_.push_back(throttled(publisher).sink(writer<T>(setter)));
    }
    template <typename T, typename Model>
    void assignDistinct(const Publisher<T>& publisher, void (Model::*setter)(const T&))
    {
        cancellables_.push_back(laterDistinct(publisher).sink(writer<T>(setter)));
    }
    // Transforms the delivered values only.
    template <typename T, typename Map, typename U, typename Model>
    void assign(const Publisher<T>& publisher, Map map, void (Model::*setter)(const U&))
    {
        auto write = writer<U>(setter);
        cancellables_.push_back(
            throttled(publisher).sink([map, write](const T& value) { write(std::invoke(map, value)); }));
    }

    // Reads the model's value now; writes go to `handler`, not to the model.
    template <typename T, typename Model>
    Binding<T> binding(T (Model::*getter)() const, std::function<void(const T&)> handler)
    {
        auto* model = static_cast<Model*>(this);
        return Binding<T>([model, getter] { return (model->*getter)(); },
                          [handler](const T& value, const Transaction&) { handler(value); });
    }

private:
    template <typename T> Publisher<T> throttled(const Publisher<T>& publisher)
    {
        return PublisherBinding::firstThenThrottled(publisher, throttleMilliseconds, this, clock_);
    }
    // The first value, then the throttled ones without repeats among themselves.
    template <typename T> Publisher<T> laterDistinct(const Publisher<T>& publisher)
    {
        return Publisher<T>([publisher, this](typename Publisher<T>::Subscriber subscriber) {
            auto last = std::make_shared<std::optional<T>>();
            auto first = std::make_shared<bool>(true);
            return throttled(publisher).subscribe({
                [subscriber, last, first](const T& value) {
                    if (!std::exchange(*first, false)) {
                        if (*last == value) {
                            return;
                        }
                        *last = value;
                    }
                    subscriber.receiveValue(value);
                },
                subscriber.receiveFinished,
            });
        });
    }
    template <typename T, typename Model>
    std::function<void(const T&)> writer(void (Model::*setter)(const T&))
    {
        QPointer<Model> model(static_cast<Model*>(this));
        return [model, setter](const T& value) {
            if (Model* target = model.data()) {
                (target->*setter)(value);
            }
        };
    }

    Clock& clock_;
    std::vector<Cancellable> cancellables_;
};
