#include "SettingsWrite.h"

#include "AppLogger.h"
#include "PreferencesError.h"
#include "UserAlerts.h"

bool SettingsWrite::attempt(const QString& context, UserAlerts* alerts, const std::function<void()>& write)
{
    try {
        write();
        return true;
    } catch (const PreferencesError& error) {
        AppLogger::error(context + QStringLiteral(": ") + error.localizedDescription());
        if (alerts) {
            alerts->showError(error.localizedDescription());
        }
        return false;
    }
}
