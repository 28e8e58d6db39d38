#pragma once

#include <QString>
#include <functional>

class UserAlerts;

// A write of the settings that a view asked for. It never throws: a write that fails is logged as
// "<context>: <cause>", shown once with its cause and answered false, so the caller keeps what is stored.
class SettingsWrite {
public:
    static bool attempt(const QString& context, UserAlerts* alerts, const std::function<void()>& write);
};
