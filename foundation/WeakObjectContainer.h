#pragma once

#include <QObject>
#include <QPointer>
#include <type_traits>

// A QObject that refers to another QObject without owning it; object() is null once that is destroyed.
template <typename T> class WeakObjectContainer : public QObject {
    static_assert(std::is_base_of_v<QObject, T>, "WeakObjectContainer holds QObjects");

public:
    explicit WeakObjectContainer(T* object, QObject* parent = nullptr) : QObject(parent), _object(object) {}
    WeakObjectContainer() = delete;

    T* object() const { return _object.data(); }

private:
    QPointer<T> _object;
};
