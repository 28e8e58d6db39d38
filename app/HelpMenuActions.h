#pragma once

#include "Alert.h"

#include <QCoroTask>
#include <QUrl>
#include <functional>

class Router;
class UrlOpener;

// What the Help menu's items do, with Check for Updates of the application menu.
class HelpMenuActions {
public:
    // The discover diagnostics switch of the view library, read when the menu is built and written
    // by "Extra Debug Logging"; it takes effect at the next launch.
    struct DiagnosticsSwitch {
        std::function<bool()> isEnabled;
        std::function<void(bool)> setEnabled;
    };
    using AlertRunner = std::function<QCoro::Task<int>(Alert)>;

    HelpMenuActions(Router& router, const UrlOpener& opener, AlertRunner runAlert,
                    std::function<void()> checkForUpdates, DiagnosticsSwitch diagnostics = {});

    // The stored switch; off where no switch is connected.
    bool isExtraDebugLoggingEnabled() const;

    void checkForUpdates();
    void visitWebsite();
    void reportProblem();
    // Flips the item's state, stores it in the switch, logs and explains; returns the item's new state.
    QCoro::Task<bool> toggleExtraDebugLogging(bool itemIsOn);

    static QUrl websiteUrl();
    static Alert extraDebugLoggingAlert(bool enabled);

private:
    Router& router_;
    const UrlOpener& opener_;
    AlertRunner runAlert_;
    std::function<void()> checkForUpdates_;
    DiagnosticsSwitch diagnostics_;
};
