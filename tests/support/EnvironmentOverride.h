#pragma once

#include <QByteArray>
#include <optional>
#include <string>
#include <vector>

// Sets environment variables for the lifetime of the object and restores the earlier values after.
class EnvironmentOverride {
public:
    EnvironmentOverride() = default;
    EnvironmentOverride(const char* name, const QByteArray& value);
    ~EnvironmentOverride();

    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

    void set(const char* name, const QByteArray& value);
    void unset(const char* name);

private:
    void remember(const char* name);

    struct Saved {
        std::string name;
        std::optional<QByteArray> value;
    };
    std::vector<Saved> saved_;
};
