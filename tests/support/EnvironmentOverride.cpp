/*
 * Changes process environment variables and notes the earlier state before each change, so that
 * the destructor can undo them from the newest entry to the oldest.
 */
#include "EnvironmentOverride.h"

#include <QtGlobal>

EnvironmentOverride::EnvironmentOverride(const char* name, const QByteArray& value)
{
    set(name, value);
}

EnvironmentOverride::~EnvironmentOverride()
{
    // Restore in reverse order so a variable set twice ends at its first saved value.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->value) {
            qputenv(it->name.c_str(), *it->value);
        } else {
            qunsetenv(it->name.c_str());
        }
    }
}

void EnvironmentOverride::remember(const char* name)
{
    // An empty optional records that the variable was not set, which differs from being set to an
    // empty value: the destructor unsets the first and writes back the second.
    Saved saved{name, std::nullopt};
    if (qEnvironmentVariableIsSet(name)) {
        saved.value = qgetenv(name);
    }
    saved_.push_back(std::move(saved));
}

void EnvironmentOverride::set(const char* name, const QByteArray& value)
{
    remember(name);
    qputenv(name, value);
}

void EnvironmentOverride::unset(const char* name)
{
    remember(name);
    qunsetenv(name);
}
