#include "AppNavigationModel.h"

#include "AppLogger.h"
#include "AppSettings.h"
#include "NoticeManager.h"
#include "PreferencesError.h"
#include "Router.h"

AppNavigationModel::AppNavigationModel(Router& router, Preferences& standard, NoticeManager* notices,
                                       QObject* parent)
    : QObject(parent), router_(router), standard_(standard), notices_(notices)
{
    onEditor_ = onEditor();
    connect(&router_, &Router::currentBaseRouteChanged, this, [this] {
        if (onEditor() != onEditor_) {
            onEditor_ = onEditor();
            emit onEditorChanged();
        }
    });
    connect(&router_, &Router::publishVistrelChanged, this, &AppNavigationModel::updateModal);
    if (notices_) {
        connect(notices_, &NoticeManager::showNoticeChanged, this, &AppNavigationModel::updateModal);
    }
    standard_.observe(AppSettings::showSidebar(), this,
                      std::function<void(const bool&, const bool&)>(
                          [this](const bool&, const bool&) { emit showSidebarChanged(); }));
    modal_ = modalOverlayPresent();
}

bool AppNavigationModel::showSidebar() const
{
    return standard_.get(AppSettings::showSidebar());
}

void AppNavigationModel::setShowSidebar(bool show)
{
    if (show == showSidebar()) {
        return;
    }
    try {
        standard_.set(AppSettings::showSidebar(), show);
    } catch (const PreferencesError& error) {
        AppLogger::error(QStringLiteral("AppNavigationModel: failed to store the sidebar choice: ") +
                         error.localizedDescription());
        // The view that asked shows the stored choice again.
        emit showSidebarChanged();
        emit storeFailed(error.localizedDescription());
    }
}

void AppNavigationModel::setShowOnboarding(bool show)
{
    if (show != showOnboarding_) {
        showOnboarding_ = show;
        // A notice waits until the onboarding has ended, so nothing shows over or under it.
        if (notices_) {
            notices_->setHeld(show);
        }
        emit showOnboardingChanged();
        updateModal();
    }
}

bool AppNavigationModel::onEditor() const
{
    return router_.currentBaseRoute() == BrowserRoute::editor();
}

bool AppNavigationModel::modalOverlayPresent() const
{
    return showOnboarding_ || (notices_ && notices_->showNotice()) || !router_.publishVistrel().isEmpty();
}

void AppNavigationModel::updateModal()
{
    if (modalOverlayPresent() != modal_) {
        modal_ = modalOverlayPresent();
        emit modalOverlayPresentChanged();
    }
}

void AppNavigationModel::setOnboardingCompletion(std::function<void()> completion)
{
    completion_ = std::move(completion);
}

void AppNavigationModel::completeOnboarding()
{
    if (completion_) {
        completion_();
    }
}
