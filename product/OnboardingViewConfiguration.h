#pragma once

#include <QMarginsF>
#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The onboarding container's layout values; the defaults are those of defaultConfiguration(). Lengths in
// pixels, the animation in seconds.
class OnboardingViewConfiguration {
    Q_GADGET
    QML_VALUE_TYPE(onboardingViewConfiguration)
    Q_PROPERTY(QSizeF size MEMBER size)
    Q_PROPERTY(double pagePaddingTop READ pagePaddingTop WRITE setPagePaddingTop)
    Q_PROPERTY(double pagePaddingLeading READ pagePaddingLeading WRITE setPagePaddingLeading)
    Q_PROPERTY(double pagePaddingBottom READ pagePaddingBottom WRITE setPagePaddingBottom)
    Q_PROPERTY(double pagePaddingTrailing READ pagePaddingTrailing WRITE setPagePaddingTrailing)
    Q_PROPERTY(double pageAnimationDuration MEMBER pageAnimationDuration)
    Q_PROPERTY(double actionSpacing MEMBER actionSpacing)
    // Infinity while there is none; a negative or non-finite value given means none.
    Q_PROPERTY(double actionMaxWidth READ actionMaxWidthValue WRITE setActionMaxWidthValue)
    Q_PROPERTY(int actionAlignment READ actionAlignmentValue WRITE setActionAlignmentValue)
    Q_PROPERTY(double validationSpacing MEMBER validationSpacing)
    Q_PROPERTY(bool showsPageIndicator MEMBER showsPageIndicator)
    Q_PROPERTY(double pageIndicatorBottomPadding MEMBER pageIndicatorBottomPadding)
    Q_PROPERTY(double introIconSize MEMBER introIconSize)
    Q_PROPERTY(double introIconCornerRadius MEMBER introIconCornerRadius)
    Q_PROPERTY(double introTopPadding MEMBER introTopPadding)
    Q_PROPERTY(double introHeroSpacing MEMBER introHeroSpacing)
    Q_PROPERTY(double introTitleSpacing MEMBER introTitleSpacing)
    Q_PROPERTY(double introSectionSpacing MEMBER introSectionSpacing)
    Q_PROPERTY(double introFeatureSpacing MEMBER introFeatureSpacing)
    Q_PROPERTY(double introFeatureMaxWidth MEMBER introFeatureMaxWidth)
    Q_PROPERTY(double highlightArtworkHeight MEMBER highlightArtworkHeight)
    Q_PROPERTY(double highlightSectionSpacing MEMBER highlightSectionSpacing)
    Q_PROPERTY(double customHeaderSpacing MEMBER customHeaderSpacing)

public:
    static const OnboardingViewConfiguration& defaultConfiguration();

    QSizeF size = QSizeF(480, 540);
    QMarginsF pagePadding = QMarginsF(40, 40, 40, 40);
    double pageAnimationDuration = 0.3;
    double actionSpacing = 24;
    std::optional<double> actionMaxWidth = std::nullopt;
    Qt::Alignment actionAlignment = Qt::AlignCenter;
    double validationSpacing = 10;
    bool showsPageIndicator = false;
    double pageIndicatorBottomPadding = 16;
    double introIconSize = 120;
    double introIconCornerRadius = 24;
    double introTopPadding = -10;
    double introHeroSpacing = 20;
    double introTitleSpacing = 12;
    double introSectionSpacing = 32;
    double introFeatureSpacing = 20;
    double introFeatureMaxWidth = 360;
    double highlightArtworkHeight = 220;
    double highlightSectionSpacing = 28;
    double customHeaderSpacing = 20;

    double pagePaddingTop() const { return pagePadding.top(); }
    double pagePaddingLeading() const { return pagePadding.left(); }
    double pagePaddingBottom() const { return pagePadding.bottom(); }
    double pagePaddingTrailing() const { return pagePadding.right(); }
    void setPagePaddingTop(double value) { pagePadding.setTop(value); }
    void setPagePaddingLeading(double value) { pagePadding.setLeft(value); }
    void setPagePaddingBottom(double value) { pagePadding.setBottom(value); }
    void setPagePaddingTrailing(double value) { pagePadding.setRight(value); }
    double actionMaxWidthValue() const;
    void setActionMaxWidthValue(double value);
    int actionAlignmentValue() const { return int(actionAlignment); }
    void setActionAlignmentValue(int value) { actionAlignment = Qt::Alignment(value); }
};
