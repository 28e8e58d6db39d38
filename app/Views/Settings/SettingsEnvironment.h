#pragma once

#include "AerialSystemMode.h"

#include <functional>

class AerialManager;
class AppServices;
class Clock;
class LoginItemsSettings;
class Preferences;
class UserAlerts;

// What the Settings page's models are made over when the page makes them: the application's services,
// the alerts (the services' own in the application; the background-item card needs no more than these
// and the login items), the suite, the clock of the debounce, the aerial stores and the emulated system
// version. The application sets it once at launch; tests and benchmarks set their own.
struct SettingsEnvironment {
    AppServices* services = nullptr;
    UserAlerts* alerts = nullptr;
    Preferences* suite = nullptr;
    Clock* clock = nullptr;
    LoginItemsSettings* loginItems = nullptr;
    std::function<AerialManager&(AerialSystemMode)> aerialManager;
    int systemMajorVersion = 26;

    static const SettingsEnvironment& current();
    static void set(SettingsEnvironment environment);
};
