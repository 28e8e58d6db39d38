#include "OnboardingFlowModel.h"

#include "ProfileManager.h"

#include <QFileInfo>

OnboardingFlowModel::OnboardingFlowModel(OnboardingManager& onboardingManager, ProfileManager& profileManager,
                                         Bundle bundle, QObject* parent)
    : QObject(parent), onboardingManager_(onboardingManager), profileManager_(profileManager),
      bundle_(std::move(bundle)),
      stylePicker_(new StylePickerModel(
          {[&profileManager] { return profileManager.interests(); },
           [&profileManager](const QSet<VistrelInterest>& interests) { profileManager.setInterests(interests); }},
          0, this))
{
    connect(&onboardingManager_, &OnboardingManager::activeFlowChanged, this, &OnboardingFlowModel::stepsChanged);
    connect(&profileManager_, &ProfileManager::interestsChanged, this, [this] {
        stylePicker_->selectionChanged();
        emit stepsChanged();
    });
    connect(this, &OnboardingFlowModel::pagesChanged, this, &OnboardingFlowModel::stepsChanged);
}

OnboardingFlowModel::~OnboardingFlowModel() = default;

const OnboardingViewConfiguration& OnboardingFlowModel::onboardingConfiguration()
{
    static const OnboardingViewConfiguration configuration = [] {
        OnboardingViewConfiguration made;
        made.size = QSizeF(510, 515);
        made.pagePadding = QMarginsF(34, 26, 34, 24);
        made.pageAnimationDuration = 0.32;
        made.actionSpacing = 16;
        made.actionMaxWidth = 300;
        made.actionAlignment = Qt::AlignCenter;
        made.validationSpacing = 6;
        made.showsPageIndicator = false;
        made.pageIndicatorBottomPadding = 16;
        made.introIconSize = 120;
        made.introIconCornerRadius = 24;
        made.introTopPadding = -10;
        made.introHeroSpacing = 20;
        made.introTitleSpacing = 12;
        made.introSectionSpacing = 32;
        made.introFeatureSpacing = 20;
        made.introFeatureMaxWidth = 360;
        made.highlightArtworkHeight = 220;
        made.highlightSectionSpacing = 28;
        made.customHeaderSpacing = 16;
        return made;
    }();
    return configuration;
}

QList<OnboardingFlowModel::Page> OnboardingFlowModel::pages() const
{
    if (onboardingManager_.activeFlow() == OnboardingManager::Flow::interestSelectionRequired) {
        return {Page::styles};
    }
    return {Page::welcome, Page::styles, Page::community, Page::lockScreen};
}

bool OnboardingFlowModel::isStylesButtonEnabled() const
{
    return profileManager_.interests().size() >= requiredInterests;
}

std::optional<QString> OnboardingFlowModel::stylesValidationMessage() const
{
    const qsizetype chosen = profileManager_.interests().size();
    if (chosen >= requiredInterests) {
        return std::nullopt;
    }
    return QStringLiteral("Choose ") + QString::number(requiredInterests - chosen) +
           QStringLiteral(" more to continue");
}

QString OnboardingFlowModel::completeButtonTitle() const
{
    return onboardingManager_.activeFlow() == OnboardingManager::Flow::interestSelectionRequired
               ? tr("Save Styles")
               : tr("Start Using Vistrel");
}

QUrl OnboardingFlowModel::appIcon() const
{
    const QString path = bundle_.resourcePath() + QStringLiteral("/AppIcon.png");
    return QFileInfo(path).isFile() ? QUrl::fromLocalFile(path) : QUrl();
}

QQmlComponent* OnboardingFlowModel::component(Page page) const
{
    switch (page) {
    case Page::welcome:
        return welcomePage_;
    case Page::styles:
        return stylesPage_;
    case Page::community:
        return communityPage_;
    case Page::lockScreen:
        return lockScreenPage_;
    }
    return nullptr;
}

QVariantList OnboardingFlowModel::steps() const
{
    QVariantList steps;
    for (const Page page : pages()) {
        QVariantMap step{{QStringLiteral("kind"), QStringLiteral("content")},
                         {QStringLiteral("contentView"), QVariant::fromValue<QObject*>(component(page))}};
        switch (page) {
        case Page::welcome:
            step.insert(QStringLiteral("primaryButtonTitle"), tr("Get Started"));
            break;
        case Page::styles:
            step.insert(QStringLiteral("primaryButtonTitle"), tr("Continue"));
            step.insert(QStringLiteral("isPrimaryButtonEnabled"), isStylesButtonEnabled());
            if (const std::optional<QString> message = stylesValidationMessage()) {
                step.insert(QStringLiteral("validationMessage"), *message);
            }
            step.insert(QStringLiteral("reservesValidationMessageSpace"), true);
            break;
        case Page::community:
            step.insert(QStringLiteral("primaryButtonTitle"), tr("Continue"));
            break;
        case Page::lockScreen:
            break;
        }
        steps.append(step);
    }
    return steps;
}
