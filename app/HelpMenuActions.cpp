#include "HelpMenuActions.h"

#include "AppLogger.h"
#include "BrowserRoute.h"
#include "Router.h"
#include "UrlOpener.h"

HelpMenuActions::HelpMenuActions(Router& router, const UrlOpener& opener, AlertRunner runAlert,
                                 std::function<void()> checkForUpdates, DiagnosticsSwitch diagnostics)
    : router_(router), opener_(opener), runAlert_(std::move(runAlert)),
      checkForUpdates_(std::move(checkForUpdates)), diagnostics_(std::move(diagnostics))
{
}

QUrl HelpMenuActions::websiteUrl()
{
    return QUrl(QStringLiteral(VISTREL_WEBSITE_URL));
}

bool HelpMenuActions::isExtraDebugLoggingEnabled() const
{
    return diagnostics_.isEnabled && diagnostics_.isEnabled();
}

void HelpMenuActions::checkForUpdates()
{
    if (checkForUpdates_) {
        checkForUpdates_();
    }
}

void HelpMenuActions::visitWebsite()
{
    const QUrl website = websiteUrl();
    if (website.isValid()) {
        opener_.open(website);
    }
}

void HelpMenuActions::reportProblem()
{
    router_.navigate(BrowserRoute::feedback());
}

Alert HelpMenuActions::extraDebugLoggingAlert(bool enabled)
{
    Alert alert;
    alert.style = Alert::Style::informational;
    alert.messageText = QStringLiteral("Extra Debug Logging ") +
                        (enabled ? QStringLiteral("Enabled") : QStringLiteral("Disabled"));
    alert.informativeText = enabled ? QStringLiteral("Restart Vistrel, reproduce the issue, then use Help > "
                                                     "Report a Problem so the diagnostic logs are attached.")
                                    : QStringLiteral("Restart Vistrel to stop the extra diagnostic logging.");
    return alert;
}

QCoro::Task<bool> HelpMenuActions::toggleExtraDebugLogging(bool itemIsOn)
{
    const bool enable = !itemIsOn;
    if (diagnostics_.setEnabled) {
        diagnostics_.setEnabled(enable);
    }
    AppLogger::info(QStringLiteral("Extra debug logging ") +
                    (enable ? QStringLiteral("enabled") : QStringLiteral("disabled")) +
                    QStringLiteral(". Restart Vistrel to apply."));
    QCoro::Task<int> shown = runAlert_(extraDebugLoggingAlert(enable));
    co_await shown;
    co_return enable;
}
