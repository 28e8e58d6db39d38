#pragma once

#include "VistrelInterest.h"

#include <QObject>
#include <QPointer>
#include <functional>

class AppServices;
class NoticeManager;
class Preferences;
class Router;

// What the main window's layout derives from the router, the managers and the sidebar setting: the
// sidebar's visibility (stored as "showSidebar"), the player bar's spacers, inset and opacity, the
// aurora's leading inset, and whether a modal overlay (onboarding, a notice, the publish form) covers
// the pages. Main thread.
class AppNavigationModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showSidebar READ showSidebar WRITE setShowSidebar NOTIFY showSidebarChanged)
    Q_PROPERTY(double sidebarWidth READ sidebarWidth CONSTANT)
    Q_PROPERTY(bool showOnboarding READ showOnboarding NOTIFY showOnboardingChanged)
    Q_PROPERTY(bool onEditor READ onEditor NOTIFY onEditorChanged)
    Q_PROPERTY(double playerBarLeadingSpacer READ playerBarLeadingSpacer NOTIFY showSidebarChanged)
    Q_PROPERTY(double playerBarBottomInset READ playerBarBottomInset NOTIFY onEditorChanged)
    Q_PROPERTY(double playerBarOpacity READ playerBarOpacity NOTIFY onEditorChanged)
    Q_PROPERTY(double auroraLeadingInset READ auroraLeadingInset NOTIFY showSidebarChanged)
    Q_PROPERTY(bool modalOverlayPresent READ modalOverlayPresent NOTIFY modalOverlayPresentChanged)

public:
    static constexpr double sidebarColumnWidth = 180;
    static constexpr double playerBarHeight = 54;

    AppNavigationModel(Router& router, Preferences& standard, NoticeManager* notices,
                       QObject* parent = nullptr);

    bool showSidebar() const;
    // Never throws: a choice that cannot be written keeps the stored one, is logged and announced by
    // storeFailed.
    void setShowSidebar(bool show);
    double sidebarWidth() const { return sidebarColumnWidth; }
    bool showOnboarding() const { return showOnboarding_; }
    // Follows the onboarding manager's published value, the present one included; holds the notices
    // while it is true.
    void setShowOnboarding(bool show);
    bool onEditor() const;
    double playerBarLeadingSpacer() const { return showSidebar() ? sidebarColumnWidth + 8 : 0; }
    double playerBarBottomInset() const { return onEditor() ? -74 : 10; }
    double playerBarOpacity() const { return onEditor() ? 0 : 1; }
    double auroraLeadingInset() const { return showSidebar() ? sidebarColumnWidth : 0; }
    bool modalOverlayPresent() const;

    // Where the onboarding's end goes: the onboarding manager's completion, then saving and syncing
    // the profile's interests. Set by the container's owner.
    void setOnboardingCompletion(std::function<void()> completion);
    Q_INVOKABLE void completeOnboarding();

signals:
    void showSidebarChanged();
    void showOnboardingChanged();
    void onEditorChanged();
    void modalOverlayPresentChanged();
    void storeFailed(const QString& description);

private:
    void updateModal();

    Router& router_;
    Preferences& standard_;
    QPointer<NoticeManager> notices_;
    bool showOnboarding_ = false;
    bool onEditor_ = false;
    bool modal_ = false;
    std::function<void()> completion_;
};
