#pragma once

#include "AerialSystemMode.h"

#include <functional>

class AerialManager;
class AppServices;
class Clock;
class LoginItemsSettings;
class Preferences;

// What the Settings page's models are made over when the page makes them: the application's services,
// the suite, the clock of the debounce, the aerial stores and the emulated system version. The
// application sets it once at launch; tests set their own.
struct SettingsEnvironment {
    AppServices* services = nullptr;
    Preferences* suite = nullptr;
    Clock* clock = nullptr;
    LoginItemsSettings* loginItems = nullptr;
    std::function<AerialManager&(AerialSystemMode)> aerialManager;
    int systemMajorVersion = 26;

    static const SettingsEnvironment& current();
    static void set(SettingsEnvironment environment);
};
