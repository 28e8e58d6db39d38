#pragma once

#include <utility>

// A copy of a published value that changes only when the delivered value differs: the player manager
// announces every assignment, equal ones too, and an equal republish must neither update a view nor
// start an animation.
template <typename T> class MirroredValue {
public:
    MirroredValue() = default;
    explicit MirroredValue(T initial) : value_(std::move(initial)) {}

    const T& get() const { return value_; }
    // Stores `value` when it differs from the held one; returns whether it did.
    bool assign(const T& value)
    {
        if (value == value_) {
            return false;
        }
        value_ = value;
        return true;
    }

private:
    T value_{};
};
