#pragma once

#include <QVariantMap>
#include <functional>
#include <optional>
#include <utility>

// How a write came about; derived bindings write their source under the same one.
struct Transaction {
    bool animated = false;
    bool operator==(const Transaction&) const = default;
};

// A value read and written through two functions, so a control can edit state kept elsewhere. Nothing
// is cached: every read asks the source.
template <typename T> class Binding {
public:
    using Value = T;
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&, const Transaction&)>;

    Binding(Getter get, Setter set) : get_(std::move(get)), set_(std::move(set)) {}

    // A binding over a value it holds itself.
    static Binding constant(const T& value)
    {
        auto stored = std::make_shared<T>(value);
        return Binding([stored] { return *stored; },
                       [stored](const T& next, const Transaction&) { *stored = next; });
    }

    T get() const { return get_(); }
    void set(const T& value, const Transaction& transaction = {}) const { set_(value, transaction); }

    // A binding of another shape: reads through `get`, writes the source with `set` of the new value under
    // the write's transaction.
    template <typename Get, typename Set> auto map(Get get, Set set) const
    {
        using U = std::decay_t<std::invoke_result_t<const Get&, const T&>>;
        const Binding source = *this;
        return Binding<U>([source, get] { return std::invoke(get, source.get()); },
                          [source, set](const U& value, const Transaction& transaction) {
                              source.set(std::invoke(set, value), transaction);
                          });
    }

private:
    Getter get_;
    Setter set_;
};

namespace BindingAdapters {

// An absent collection read as an empty one; writing an empty one stores nothing.
template <typename C> Binding<C> nilAsEmpty(const Binding<std::optional<C>>& binding)
{
    return binding.map(
        [](const std::optional<C>& value) { return value.value_or(C()); },
        [](const C& value) { return value.empty() ? std::optional<C>() : std::optional<C>(value); });
}

// An empty collection read as absent; writing an absent one stores an empty one.
template <typename C> Binding<std::optional<C>> emptyAsNil(const Binding<C>& binding)
{
    return binding.map(
        [](const C& value) { return value.empty() ? std::optional<C>() : std::optional<C>(value); },
        [](const std::optional<C>& value) { return value.value_or(C()); });
}

// Writes straight through, without a transaction of its own.
inline Binding<bool> negated(const Binding<bool>& binding)
{
    return Binding<bool>([binding] { return !binding.get(); },
                         [binding](const bool& value, const Transaction&) { binding.set(!value); });
}

// A length (qreal, the platform's floating-point type for geometry) edited as a double.
inline Binding<double> asDouble(const Binding<qreal>& binding)
{
    return Binding<double>([binding] { return double(binding.get()); },
                           [binding](const double& value, const Transaction&) { binding.set(qreal(value)); });
}

// One entry of a dictionary: the default when the key is missing or holds another type.
template <typename T>
Binding<T> value(const Binding<QVariantMap>& binding, const QString& key, const T& fallback)
{
    return Binding<T>(
        [binding, key, fallback] {
            const QVariant entry = binding.get().value(key);
            return entry.metaType() == QMetaType::fromType<T>() ? entry.value<T>() : fallback;
        },
        [binding, key](const T& value, const Transaction& transaction) {
            QVariantMap dictionary = binding.get();
            dictionary.insert(key, QVariant::fromValue(value));
            binding.set(dictionary, transaction);
        });
}

// Reads the source; writes call `write`, then `then` when given.
template <typename T>
Binding<T> makeBinding(const Binding<T>& reading, std::function<void(const T&)> write,
                       std::function<void()> then = {})
{
    return Binding<T>([reading] { return reading.get(); },
                      [write, then](const T& value, const Transaction&) {
                          write(value);
                          if (then) {
                              then();
                          }
                      });
}

// Reads the source; writes store into `root` through the member, then call `then`. Without a member,
// writes do nothing at all.
template <typename T, typename Root>
Binding<T> makeBinding(const Binding<T>& reading, T Root::*member, Root* root,
                       std::function<void()> then = {})
{
    return Binding<T>([reading] { return reading.get(); },
                      [member, root, then](const T& value, const Transaction&) {
                          if (!member) {
                              return;
                          }
                          root->*member = value;
                          if (then) {
                              then();
                          }
                      });
}

} // namespace BindingAdapters
