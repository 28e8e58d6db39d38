#pragma once

#include <QDebug>
#include <QHash>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <concepts>
#include <functional>
#include <memory>

template <typename T>
concept RouteValue = std::equality_comparable<T> && std::copy_constructible<T> && requires(const T& value)
{
    {
        qHash(value, size_t(0))
        } -> std::convertible_to<size_t>;
    {std::declval<QDebug&>() << value};
};

// A route of any registered type, kept with that type: two routes are equal only when their types are
// the same and their values are equal (never by converting one number type into another).
class AnyRoute {
    Q_GADGET
    Q_PROPERTY(QString typeName READ typeName CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QVariant value READ value CONSTANT)
public:
    AnyRoute() = default;

    template <RouteValue T> static AnyRoute of(const T& value)
    {
        AnyRoute route;
        route.box_ = std::make_shared<const Box<T>>(value);
        return route;
    }

    // A route from a value that QML hands over, boxed with the value's own type: strings, integers,
    // floating-point numbers, Booleans and URLs always, other types once registered. Anything else
    // makes no route (invalid), with one warning per type.
    static AnyRoute fromVariant(const QVariant& value);
    template <RouteValue T> static void registerVariantType()
    {
        registerVariantMaker(QMetaType::fromType<T>(),
                             [](const QVariant& value) { return of(value.value<T>()); });
    }

    bool isValid() const { return bool(box_); }
    QMetaType metaType() const { return box_ ? box_->metaType() : QMetaType(); }
    QString typeName() const;
    QString description() const;
    QVariant value() const { return box_ ? box_->variant() : QVariant(); }

    // The value when the route holds a T, else null.
    template <typename T> const T* get() const
    {
        if (!box_ || box_->metaType() != QMetaType::fromType<T>()) {
            return nullptr;
        }
        return &static_cast<const Box<T>*>(box_.get())->value;
    }

    bool operator==(const AnyRoute& other) const;
    friend size_t qHash(const AnyRoute& route, size_t seed = 0) noexcept
    {
        return route.box_ ? qHashMulti(seed, route.box_->metaType().id(), route.box_->hash(seed)) : seed;
    }

private:
    static void registerVariantMaker(QMetaType type, std::function<AnyRoute(const QVariant&)> maker);

    struct Holder {
        virtual ~Holder() = default;
        virtual QMetaType metaType() const = 0;
        virtual bool equals(const Holder& other) const = 0;
        virtual size_t hash(size_t seed) const = 0;
        virtual QString describe() const = 0;
        virtual QVariant variant() const = 0;
    };
    template <typename T> struct Box final : Holder {
        explicit Box(const T& v) : value(v) {}
        QMetaType metaType() const override { return QMetaType::fromType<T>(); }
        bool equals(const Holder& other) const override
        {
            return value == static_cast<const Box<T>&>(other).value;
        }
        size_t hash(size_t seed) const override { return qHash(value, seed); }
        QString describe() const override
        {
            QString text;
            QDebug(&text).noquote().nospace() << value;
            return text;
        }
        QVariant variant() const override { return QVariant::fromValue(value); }
        T value;
    };

    std::shared_ptr<const Holder> box_;
};
