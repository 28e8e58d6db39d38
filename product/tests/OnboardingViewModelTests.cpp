#include "OnboardingPage.h"
#include "OnboardingViewModel.h"
#include "TemporaryFolderTest.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Role = OnboardingViewModel::Role;

QVariant value(const OnboardingViewModel& model, int row, int role)
{
    return model.data(model.index(row), role);
}

OnboardingHighlight highlight(std::optional<QString> videoPath = std::nullopt, QQmlComponent* view = nullptr)
{
    OnboardingHighlight step;
    step.title = QStringLiteral("Playlists");
    step.subtitle = QStringLiteral("On every display");
    step.videoPath = std::move(videoPath);
    step.artworkView = view;
    return step;
}

OnboardingCustomStep custom(bool enabled, std::optional<QString> message, QString title = QStringLiteral("Pick"))
{
    OnboardingCustomStep step;
    step.title = std::move(title);
    step.isPrimaryButtonEnabled = enabled;
    step.validationMessage = std::move(message);
    return step;
}

OnboardingCustomContentStep content(bool enabled, std::optional<QString> message, bool reserves)
{
    OnboardingCustomContentStep step;
    step.isPrimaryButtonEnabled = enabled;
    step.validationMessage = std::move(message);
    step.reservesValidationMessageSpace = reserves;
    return step;
}

TEST(OnboardingViewConfiguration, DefaultsAreTheContainersLayout)
{
    const OnboardingViewConfiguration& c = OnboardingViewConfiguration::defaultConfiguration();
    EXPECT_EQ(c.size, QSizeF(480, 540));
    EXPECT_EQ(c.pagePadding, QMarginsF(40, 40, 40, 40));
    EXPECT_FALSE(c.actionMaxWidth.has_value());
    EXPECT_TRUE(std::isinf(c.actionMaxWidthValue()));
    EXPECT_EQ(c.actionAlignment, Qt::AlignCenter);
    EXPECT_FALSE(c.showsPageIndicator);
    const std::pair<double, double> lengths[] = {
        {c.pageAnimationDuration, 0.3}, {c.actionSpacing, 24},          {c.validationSpacing, 10},
        {c.pageIndicatorBottomPadding, 16}, {c.introIconSize, 120},     {c.introIconCornerRadius, 24},
        {c.introTopPadding, -10},       {c.introHeroSpacing, 20},       {c.introTitleSpacing, 12},
        {c.introSectionSpacing, 32},    {c.introFeatureSpacing, 20},    {c.introFeatureMaxWidth, 360},
        {c.highlightArtworkHeight, 220}, {c.highlightSectionSpacing, 28}, {c.customHeaderSpacing, 20}};
    for (const auto& [actual, expected] : lengths) {
        EXPECT_DOUBLE_EQ(actual, expected);
    }
    OnboardingViewConfiguration capped;
    capped.setActionMaxWidthValue(300);
    EXPECT_EQ(capped.actionMaxWidth, 300);
    for (const double none : {-1.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        capped.setActionMaxWidthValue(none);
        EXPECT_FALSE(capped.actionMaxWidth.has_value()) << none;
    }
}

TEST(OnboardingFeature, EveryFeatureHasItsOwnIdThatCopiesKeep)
{
    const OnboardingFeature first(QStringLiteral("star"), QStringLiteral("T"), QStringLiteral("D"), Qt::red);
    const OnboardingFeature second(QStringLiteral("star"), QStringLiteral("T"), QStringLiteral("D"), Qt::red);
    const OnboardingFeature copy = first;
    EXPECT_FALSE(first.id.isNull());
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(copy.id, first.id);
}

TEST(OnboardingViewModel, ButtonsAreTitledByKindAndPositionAndTheLastCompletesEveryTime)
{
    OnboardingViewModel model;
    model.setCompleteButtonTitle(QStringLiteral("Get Started"));
    OnboardingCustomStep titled = custom(true, std::nullopt);
    titled.primaryButtonTitle = QStringLiteral("Continue");
    model.setSteps({QList<OnboardingFeature>{}, highlight(), titled, custom(true, std::nullopt), content(true, {}, false)});

    const QStringList titles{"Next", "Next", "Continue", "Next", "Get Started"};
    for (int row = 0; row < titles.size(); ++row) {
        EXPECT_EQ(value(model, row, Role::ButtonTitleRole).toString(), titles[row]) << row;
        EXPECT_EQ(value(model, row, Role::IsLastRole).toBool(), row == 4) << row;
    }
    EXPECT_EQ(value(model, 0, Role::StackSpacingRole).toDouble(), 32);
    EXPECT_EQ(value(model, 1, Role::StackSpacingRole).toDouble(), 0);
    EXPECT_EQ(value(model, 4, Role::StackSpacingRole).toDouble(), 24);

    QSignalSpy completed(&model, &OnboardingViewModel::completed);
    for (int page = 0; page < 4; ++page) {
        EXPECT_TRUE(value(model, page, Role::IsCurrentRole).toBool());
        model.advance(false);
        EXPECT_EQ(model.currentPage(), page + 1);
    }
    model.advance(true);
    model.advance(true);
    EXPECT_EQ(completed.count(), 2);
    EXPECT_EQ(model.currentPage(), 4);

    OnboardingViewModel single;
    single.setCompleteButtonTitle(QStringLiteral("Done"));
    single.setSteps({highlight()});
    EXPECT_EQ(value(single, 0, Role::ButtonTitleRole).toString(), "Done");
    EXPECT_TRUE(value(single, 0, Role::IsLastRole).toBool());
}

TEST(OnboardingViewModel, NewStepsKeepThePageAndItsRowsAndFewerShowTheLast)
{
    OnboardingViewModel model;
    model.setSteps({highlight(), custom(false, QStringLiteral("Choose one")), highlight()});
    model.advance(false);
    EXPECT_FALSE(value(model, 1, Role::ButtonEnabledRole).toBool());

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.setSteps({highlight(), custom(true, QStringLiteral("Choose one")), highlight()});
    EXPECT_EQ(model.currentPage(), 1);
    EXPECT_TRUE(value(model, 1, Role::ButtonEnabledRole).toBool());
    EXPECT_EQ(resets.count(), 0) << "a page in place keeps its views";

    model.advance(false);
    model.setSteps({highlight()});
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model.currentPage(), 0) << "the one page left shows, with its button";
    EXPECT_TRUE(value(model, 0, Role::IsCurrentRole).toBool());
    model.setSteps({});
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.currentPage(), 0);
}

TEST(OnboardingViewModel, ValidationRowsFollowTheButtonAndTheReservation)
{
    struct Case {
        const char* name;
        OnboardingStep step;
        bool shown, opaque;
        QString text;
    };
    const Case cases[] = {
        {"custom, disabled with a message", custom(false, QStringLiteral("Pick one")), true, true, "Pick one"},
        {"custom, enabled with a message", custom(true, QStringLiteral("Pick one")), false, false, "Pick one"},
        {"custom, disabled without", custom(false, std::nullopt), false, false, ""},
        {"content, reserved, enabled", content(true, QStringLiteral("Pick"), true), true, false, "Pick"},
        {"content, reserved, no message", content(false, std::nullopt, true), true, false, " "},
        {"content, unreserved, disabled with a message", content(false, QStringLiteral("Pick"), false), true, true, "Pick"},
        {"content, unreserved, enabled", content(true, QStringLiteral("Pick"), false), false, false, "Pick"},
    };
    for (const Case& c : cases) {
        OnboardingViewModel model;
        model.setSteps({c.step, highlight()});
        EXPECT_EQ(value(model, 0, Role::ValidationShownRole).toBool(), c.shown) << c.name;
        EXPECT_EQ(value(model, 0, Role::ValidationOpaqueRole).toBool(), c.opaque) << c.name;
        EXPECT_EQ(value(model, 0, Role::ValidationTextRole).toString(), c.text) << c.name;
    }
}

TEST(OnboardingViewModel, ACustomPageWithoutTitleHeadsWithItsSubtitleAndSpaces28)
{
    OnboardingViewModel model;
    OnboardingViewConfiguration configuration;
    configuration.customHeaderSpacing = 40;
    model.setConfiguration(configuration);
    OnboardingCustomStep untitled = custom(true, std::nullopt, QString());
    untitled.subtitle = QStringLiteral("Your interests");
    OnboardingCustomStep titled = custom(true, std::nullopt);
    titled.subtitle = QStringLiteral("Step two");
    model.setSteps({untitled, titled, custom(true, std::nullopt)});

    EXPECT_EQ(value(model, 0, Role::HeaderSpacingRole).toDouble(), 28);
    EXPECT_TRUE(value(model, 0, Role::SubtitleIsHeadingRole).toBool());
    EXPECT_EQ(value(model, 1, Role::HeaderSpacingRole).toDouble(), 40);
    EXPECT_FALSE(value(model, 1, Role::SubtitleIsHeadingRole).toBool());
    EXPECT_TRUE(value(model, 1, Role::HasSubtitleRole).toBool());
    EXPECT_FALSE(value(model, 2, Role::HasSubtitleRole).toBool());
}

class OnboardingArtworkTest : public TemporaryFolderTest {};

TEST_F(OnboardingArtworkTest, AMovieShowsOnlyWhenItIsAPlainRegularFileOfTheResources)
{
    writeFile("intro.mp4", "movie");
    writeFile(".intro.mp4", "movie");
    writeFile("sub/inner.mp4", "movie");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.mp4")).constData(), 0600), 0);

    QQmlEngine engine;
    QQmlComponent view(&engine);
    view.setData("import QtQuick\nItem {}", QUrl());

    struct Case {
        std::optional<QString> videoPath;
        bool withView;
        QString artwork;
    };
    const Case cases[] = {
        {QStringLiteral("intro.mp4"), true, "video"},
        {QStringLiteral("missing.mp4"), true, "view"},
        {QStringLiteral("missing.mp4"), false, "gradient"},
        {std::nullopt, false, "gradient"},
        {QStringLiteral(".intro.mp4"), false, "gradient"},
        {QStringLiteral("pipe.mp4"), false, "gradient"},
        {QStringLiteral("sub/inner.mp4"), false, "gradient"},
        {QStringLiteral("../") + QFileInfo(path()).fileName() + QStringLiteral("/intro.mp4"), false, "gradient"},
        {QStringLiteral(".."), false, "gradient"},
    };
    OnboardingViewModel model;
    model.setResourceFolder(path());
    for (const Case& c : cases) {
        model.setSteps({highlight(c.videoPath, c.withView ? &view : nullptr)});
        EXPECT_EQ(value(model, 0, Role::ArtworkRole).toString(), c.artwork) << c.videoPath.value_or("none").toStdString();
        EXPECT_EQ(value(model, 0, Role::VideoUrlRole).toUrl().isEmpty(), c.artwork != "video");
    }
}

TEST(OnboardingSteps, MapsFromQmlBecomeStepsAndUnknownKindsAreLeftOut)
{
    OnboardingViewModel model;
    model.setProperty("steps", QVariantList{
        QVariantMap{{"kind", "intro"},
                    {"features", QVariantList{QVariantMap{{"icon", "star"}, {"title", "A"}, {"color", "#ff0000"}}}}},
        QVariantMap{{"kind", "poster"}},
        QVariantMap{{"kind", "highlight"}, {"title", "H"}, {"badge", "New"}, {"artworkGradient", QVariantList{"#000000", "#ffffff"}}},
        QVariantMap{{"kind", "content"}, {"isPrimaryButtonEnabled", false}, {"reservesValidationMessageSpace", true}}});
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(value(model, 0, Role::KindRole).toString(), "intro");
    const QVariantList features = value(model, 0, Role::FeaturesRole).toList();
    ASSERT_EQ(features.size(), 1);
    EXPECT_EQ(features[0].value<OnboardingFeature>().color, QColor(Qt::red));
    EXPECT_EQ(value(model, 1, Role::BadgeRole).toString(), "New");
    EXPECT_EQ(value(model, 1, Role::GradientRole).toList().size(), 2);
    EXPECT_FALSE(value(model, 2, Role::ButtonEnabledRole).toBool());
    EXPECT_TRUE(value(model, 2, Role::ValidationShownRole).toBool());
}

TEST(OnboardingPage, ViewsReadTheNearestPageAndTrueOutsideAny)
{
    QQuickItem outside;
    QQuickItem page;
    QQuickItem inner(&page);
    QQuickItem leaf(&inner);
    EXPECT_TRUE(OnboardingPage::of(&outside, true)->isCurrent());

    OnboardingPage* leafPage = OnboardingPage::of(&leaf, true);
    QSignalSpy changes(leafPage, &OnboardingPage::isCurrentChanged);
    EXPECT_TRUE(leafPage->isCurrent());
    OnboardingPage::of(&page, true)->setCurrent(false);
    EXPECT_FALSE(leafPage->isCurrent());
    EXPECT_EQ(changes.count(), 1);

    leaf.setParentItem(&outside);
    EXPECT_TRUE(leafPage->isCurrent()) << "a view moved out of the page counts as current";
}

} // namespace
