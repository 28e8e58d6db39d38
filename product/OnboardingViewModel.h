#pragma once

#include "OnboardingStep.h"
#include "OnboardingViewConfiguration.h"

#include <QAbstractListModel>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The onboarding container's pages: one row per step with what its page shows (the button's title and
// state, the validation row, the artwork chosen), and the page on screen. Pages only move forward, one
// per press of a primary button; the last page's button reports completed() every time. New steps keep
// the page; steps fewer than the page show the last one.
class OnboardingViewModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString appName MEMBER appName_ NOTIFY appNameChanged)
    // No icon when empty.
    Q_PROPERTY(QUrl appIcon MEMBER appIcon_ NOTIFY appIconChanged)
    Q_PROPERTY(QString completeButtonTitle READ completeButtonTitle WRITE setCompleteButtonTitle NOTIFY
                   completeButtonTitleChanged)
    Q_PROPERTY(OnboardingViewConfiguration configuration READ configuration WRITE setConfiguration NOTIFY
                   configurationChanged)
    // Maps as OnboardingSteps::fromVariant reads them.
    Q_PROPERTY(QVariantList steps WRITE setStepsValue READ stepsValue NOTIFY stepsChanged)
    // Where a highlight's videoPath is looked up: the main bundle's resources unless set.
    Q_PROPERTY(QString resourceFolder READ resourceFolder WRITE setResourceFolder NOTIFY resourceFolderChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY stepsChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        IsLastRole,
        IsCurrentRole,
        ButtonTitleRole,
        ButtonEnabledRole,
        StackSpacingRole,
        FeaturesRole,
        TitleRole,
        SubtitleRole,
        HasSubtitleRole,
        SubtitleIsHeadingRole,
        DescriptionRole,
        SymbolRole,
        GradientRole,
        BadgeRole,
        ArtworkRole,
        VideoUrlRole,
        ArtworkViewRole,
        ContentViewRole,
        HeaderSpacingRole,
        ValidationTextRole,
        ValidationShownRole,
        ValidationOpaqueRole,
    };

    explicit OnboardingViewModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setSteps(QList<OnboardingStep> steps);
    const QList<OnboardingStep>& steps() const { return steps_; }
    QString completeButtonTitle() const { return completeButtonTitle_; }
    void setCompleteButtonTitle(const QString& title);
    OnboardingViewConfiguration configuration() const { return configuration_; }
    void setConfiguration(const OnboardingViewConfiguration& configuration);
    QString resourceFolder() const { return resourceFolder_; }
    void setResourceFolder(const QString& folder);
    int currentPage() const { return currentPage_; }

    // The primary button of a page: the next page, or completed() on the last.
    Q_INVOKABLE void advance(bool isLast);

    // The movie a highlight names, when it is a plain file name of a regular file in the resources.
    QUrl videoUrl(const OnboardingHighlight& highlight) const;

signals:
    void appNameChanged();
    void appIconChanged();
    void completeButtonTitleChanged();
    void configurationChanged();
    void stepsChanged();
    void resourceFolderChanged();
    void currentPageChanged();
    void completed();

private:
    QVariantList stepsValue() const { return stepsValue_; }
    void setStepsValue(const QVariantList& steps);
    void replaceSteps(QList<OnboardingStep> steps, QVariantList given);
    void setCurrentPage(int page);
    void refreshAll();
    QVariant highlightData(const OnboardingHighlight& highlight, int role) const;
    QVariant customData(const OnboardingCustomStep& step, int role) const;
    QVariant contentData(const OnboardingCustomContentStep& step, int role) const;

    QString appName_;
    QUrl appIcon_;
    QString completeButtonTitle_;
    OnboardingViewConfiguration configuration_ = OnboardingViewConfiguration::defaultConfiguration();
    QList<OnboardingStep> steps_;
    QVariantList stepsValue_;
    QString resourceFolder_;
    int currentPage_ = 0;
};
