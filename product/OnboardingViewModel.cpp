#include "OnboardingViewModel.h"

#include "Bundle.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString nextTitle = QStringLiteral("Next");

// Overloads of one visitor: a lambda per kind of step.
template <typename... Kinds>
struct Visitor : Kinds... {
    using Kinds::operator()...;
};
template <typename... Kinds>
Visitor(Kinds...) -> Visitor<Kinds...>;

QString kindName(const OnboardingStep& step)
{
    static const QString names[] = {QStringLiteral("intro"), QStringLiteral("highlight"), QStringLiteral("custom"),
                                    QStringLiteral("content")};
    return names[step.index()];
}

QVariant component(QQmlComponent* component)
{
    return QVariant::fromValue(static_cast<QObject*>(component));
}

// A validation message shows only while the step's button is disabled.
template <typename Step>
bool showsMessage(const Step& step)
{
    return step.validationMessage.has_value() && !step.isPrimaryButtonEnabled;
}

} // namespace

OnboardingViewModel::OnboardingViewModel(QObject* parent)
    : QAbstractListModel(parent), resourceFolder_(Bundle::main().resourcePath())
{
}

int OnboardingViewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(steps_.size());
}

QHash<int, QByteArray> OnboardingViewModel::roleNames() const
{
    return {{KindRole, "kind"},
            {IsLastRole, "isLast"},
            {IsCurrentRole, "isCurrent"},
            {ButtonTitleRole, "buttonTitle"},
            {ButtonEnabledRole, "buttonEnabled"},
            {StackSpacingRole, "stackSpacing"},
            {FeaturesRole, "features"},
            {TitleRole, "title"},
            {SubtitleRole, "subtitle"},
            {HasSubtitleRole, "hasSubtitle"},
            {SubtitleIsHeadingRole, "subtitleIsHeading"},
            {DescriptionRole, "description"},
            {SymbolRole, "symbol"},
            {GradientRole, "gradient"},
            {BadgeRole, "badge"},
            {ArtworkRole, "artwork"},
            {VideoUrlRole, "videoUrl"},
            {ArtworkViewRole, "artworkView"},
            {ContentViewRole, "contentView"},
            {HeaderSpacingRole, "headerSpacing"},
            {ValidationTextRole, "validationText"},
            {ValidationShownRole, "validationShown"},
            {ValidationOpaqueRole, "validationOpaque"}};
}

QVariant OnboardingViewModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const OnboardingStep& step = steps_.at(index.row());
    const bool isLast = index.row() == steps_.size() - 1;
    switch (role) {
    case KindRole:
        return kindName(step);
    case IsLastRole:
        return isLast;
    case IsCurrentRole:
        return index.row() == currentPage_;
    case ButtonTitleRole:
        if (isLast) {
            return completeButtonTitle_;
        }
        return std::visit(Visitor{[](const QList<OnboardingFeature>&) { return nextTitle; },
                                  [](const OnboardingHighlight&) { return nextTitle; },
                                  [](const auto& page) { return page.primaryButtonTitle.value_or(nextTitle); }},
                          step);
    case ButtonEnabledRole:
        return std::visit(Visitor{[](const QList<OnboardingFeature>&) { return true; },
                                  [](const OnboardingHighlight&) { return true; },
                                  [](const auto& page) { return page.isPrimaryButtonEnabled; }},
                          step);
    case StackSpacingRole:
        return std::visit(Visitor{[this](const QList<OnboardingFeature>&) { return configuration_.introSectionSpacing; },
                                  [this](const OnboardingCustomContentStep&) { return configuration_.actionSpacing; },
                                  [](const auto&) { return 0.0; }},
                          step);
    default:
        break;
    }
    return std::visit(Visitor{[role](const QList<OnboardingFeature>& features) {
                                  if (role != FeaturesRole) {
                                      return QVariant();
                                  }
                                  QVariantList list;
                                  for (const OnboardingFeature& feature : features) {
                                      list.append(QVariant::fromValue(feature));
                                  }
                                  return QVariant(list);
                              },
                              [this, role](const OnboardingHighlight& highlight) { return highlightData(highlight, role); },
                              [this, role](const OnboardingCustomStep& custom) { return customData(custom, role); },
                              [this, role](const OnboardingCustomContentStep& content) { return contentData(content, role); }},
                      step);
}

QVariant OnboardingViewModel::highlightData(const OnboardingHighlight& highlight, int role) const
{
    switch (role) {
    case TitleRole:
        return highlight.title;
    case SubtitleRole:
        return highlight.subtitle;
    case DescriptionRole:
        return highlight.description;
    case SymbolRole:
        return highlight.artworkSystemName.value_or(QString());
    case GradientRole: {
        QVariantList colors;
        for (const QColor& color : highlight.artworkGradient) {
            colors.append(color);
        }
        return colors;
    }
    case BadgeRole:
        return highlight.badge.has_value() ? QVariant(*highlight.badge) : QVariant();
    case ArtworkRole:
        if (!videoUrl(highlight).isEmpty()) {
            return QStringLiteral("video");
        }
        return highlight.artworkView ? QStringLiteral("view") : QStringLiteral("gradient");
    case VideoUrlRole:
        return videoUrl(highlight);
    case ArtworkViewRole:
        return component(highlight.artworkView);
    default:
        return {};
    }
}

QVariant OnboardingViewModel::customData(const OnboardingCustomStep& step, int role) const
{
    switch (role) {
    case TitleRole:
        return step.title;
    case SubtitleRole:
        return step.subtitle.value_or(QString());
    case HasSubtitleRole:
        return step.subtitle.has_value();
    case SubtitleIsHeadingRole:
        return step.subtitle.has_value() && step.title.isEmpty();
    case DescriptionRole:
        return step.description;
    case ContentViewRole:
        return component(step.contentView);
    case HeaderSpacingRole:
        return step.title.isEmpty() ? 28.0 : configuration_.customHeaderSpacing;
    case ValidationTextRole:
        return step.validationMessage.value_or(QString());
    case ValidationShownRole:
    case ValidationOpaqueRole:
        return showsMessage(step);
    default:
        return {};
    }
}

QVariant OnboardingViewModel::contentData(const OnboardingCustomContentStep& step, int role) const
{
    switch (role) {
    case ContentViewRole:
        return component(step.contentView);
    case ValidationTextRole:
        return step.validationMessage.value_or(QStringLiteral(" "));
    case ValidationShownRole:
        return step.reservesValidationMessageSpace || showsMessage(step);
    case ValidationOpaqueRole:
        return showsMessage(step);
    default:
        return {};
    }
}

QUrl OnboardingViewModel::videoUrl(const OnboardingHighlight& highlight) const
{
    if (!highlight.videoPath) {
        return {};
    }
    // A plain name only: nothing outside the resource folder, nothing hidden.
    const QString& name = *highlight.videoPath;
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')) ||
        resourceFolder_.isEmpty()) {
        return {};
    }
    const QFileInfo file(QDir(resourceFolder_).filePath(name));
    if (!file.isFile()) {
        return {};
    }
    return QUrl::fromLocalFile(file.absoluteFilePath());
}

void OnboardingViewModel::setSteps(QList<OnboardingStep> steps)
{
    replaceSteps(std::move(steps), {});
}

void OnboardingViewModel::replaceSteps(QList<OnboardingStep> steps, QVariantList given)
{
    stepsValue_ = std::move(given);
    const int before = int(steps_.size());
    const int after = int(steps.size());
    // Rows are kept where they stay, so a page in place keeps its views (a playing movie, a field).
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        steps_ = std::move(steps);
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows({}, before, after - 1);
        steps_ = std::move(steps);
        endInsertRows();
    } else {
        steps_ = std::move(steps);
    }
    if (std::min(before, after) > 0) {
        emit dataChanged(index(0), index(std::min(before, after) - 1));
    }
    // Fewer steps than the page: the last one shows, so its button is never out of reach.
    setCurrentPage(std::clamp(currentPage_, 0, std::max(after - 1, 0)));
    emit stepsChanged();
}

void OnboardingViewModel::setStepsValue(const QVariantList& steps)
{
    QList<OnboardingStep> parsed;
    for (const QVariant& entry : steps) {
        if (std::optional<OnboardingStep> step = OnboardingSteps::fromVariant(entry.toMap())) {
            parsed.append(std::move(*step));
        }
    }
    replaceSteps(std::move(parsed), steps);
}

void OnboardingViewModel::setCompleteButtonTitle(const QString& title)
{
    if (completeButtonTitle_ == title) {
        return;
    }
    completeButtonTitle_ = title;
    emit completeButtonTitleChanged();
    if (!steps_.isEmpty()) {
        emit dataChanged(index(int(steps_.size()) - 1), index(int(steps_.size()) - 1), {ButtonTitleRole});
    }
}

void OnboardingViewModel::setConfiguration(const OnboardingViewConfiguration& configuration)
{
    configuration_ = configuration;
    emit configurationChanged();
    refreshAll();
}

void OnboardingViewModel::setResourceFolder(const QString& folder)
{
    if (resourceFolder_ == folder) {
        return;
    }
    resourceFolder_ = folder;
    emit resourceFolderChanged();
    refreshAll();
}

void OnboardingViewModel::refreshAll()
{
    if (!steps_.isEmpty()) {
        emit dataChanged(index(0), index(int(steps_.size()) - 1));
    }
}

void OnboardingViewModel::advance(bool isLast)
{
    if (isLast) {
        emit completed();
        return;
    }
    setCurrentPage(std::min(currentPage_ + 1, std::max(int(steps_.size()) - 1, 0)));
}

void OnboardingViewModel::setCurrentPage(int page)
{
    if (currentPage_ == page) {
        return;
    }
    const int previous = currentPage_;
    currentPage_ = page;
    for (int row : {previous, page}) {
        if (row >= 0 && row < steps_.size()) {
            emit dataChanged(index(row), index(row), {IsCurrentRole});
        }
    }
    emit currentPageChanged();
}
