#pragma once

#include <functional>

// Sets a service's loading flag for as long as it lives, so every way out of an operation clears it.
class LoadingScope {
public:
    explicit LoadingScope(std::function<void(bool)> setLoading) : setLoading_(std::move(setLoading))
    {
        setLoading_(true);
    }
    ~LoadingScope() { setLoading_(false); }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    std::function<void(bool)> setLoading_;
};
