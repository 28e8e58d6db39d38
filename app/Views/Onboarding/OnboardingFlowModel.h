#pragma once

#include "Bundle.h"
#include "OnboardingManager.h"
#include "OnboardingViewConfiguration.h"
#include "StylePickerModel.h"

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QUrl>
#include <QVariantList>
#include <optional>

class ProfileManager;

// The onboarding overlay's content over the onboarding manager and the profile's interests: the four
// pages of the first run (welcome, styles, community, Lock Screen), or the styles page alone while the
// interest selection is due; the styles page's button is enabled from three interests on and otherwise
// says how many are missing. The chips write the profile's interests in memory only; the overlay's end
// stores them. The pages' views are given by the view as components.
class OnboardingFlowModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QQmlComponent* welcomePage MEMBER welcomePage_ NOTIFY pagesChanged)
    Q_PROPERTY(QQmlComponent* stylesPage MEMBER stylesPage_ NOTIFY pagesChanged)
    Q_PROPERTY(QQmlComponent* communityPage MEMBER communityPage_ NOTIFY pagesChanged)
    Q_PROPERTY(QQmlComponent* lockScreenPage MEMBER lockScreenPage_ NOTIFY pagesChanged)
    Q_PROPERTY(QVariantList steps READ steps NOTIFY stepsChanged)
    Q_PROPERTY(QString completeButtonTitle READ completeButtonTitle NOTIFY stepsChanged)
    Q_PROPERTY(OnboardingViewConfiguration configuration READ configuration CONSTANT)
    Q_PROPERTY(StylePickerModel* stylePicker READ stylePicker CONSTANT)
    Q_PROPERTY(int minimumSelectionCount READ minimumSelectionCount CONSTANT)
    // The bundle's "AppIcon.png"; empty when it has none.
    Q_PROPERTY(QUrl appIcon READ appIcon CONSTANT)

public:
    enum class Page { welcome, styles, community, lockScreen };

    static constexpr int requiredInterests = 3;

    OnboardingFlowModel(OnboardingManager& onboardingManager, ProfileManager& profileManager,
                        Bundle bundle = Bundle::main(), QObject* parent = nullptr);
    ~OnboardingFlowModel() override;

    static const OnboardingViewConfiguration& onboardingConfiguration();

    QList<Page> pages() const;
    bool isStylesButtonEnabled() const;
    std::optional<QString> stylesValidationMessage() const;
    QString completeButtonTitle() const;
    // Maps as the onboarding container reads them ("content" steps), one per page.
    QVariantList steps() const;
    OnboardingViewConfiguration configuration() const { return onboardingConfiguration(); }
    StylePickerModel* stylePicker() const { return stylePicker_; }
    int minimumSelectionCount() const { return requiredInterests; }
    QUrl appIcon() const;

signals:
    void pagesChanged();
    void stepsChanged();

private:
    QQmlComponent* component(Page page) const;

    OnboardingManager& onboardingManager_;
    ProfileManager& profileManager_;
    Bundle bundle_;
    StylePickerModel* stylePicker_;
    QPointer<QQmlComponent> welcomePage_;
    QPointer<QQmlComponent> stylesPage_;
    QPointer<QQmlComponent> communityPage_;
    QPointer<QQmlComponent> lockScreenPage_;
};
