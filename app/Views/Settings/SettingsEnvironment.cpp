#include "SettingsEnvironment.h"

namespace {

SettingsEnvironment& stored()
{
    static SettingsEnvironment environment;
    return environment;
}

} // namespace

const SettingsEnvironment& SettingsEnvironment::current()
{
    return stored();
}

void SettingsEnvironment::set(SettingsEnvironment environment)
{
    stored() = std::move(environment);
}
