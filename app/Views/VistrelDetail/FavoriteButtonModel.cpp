#include "FavoriteButtonModel.h"

#include "CloudKitError.h"
#include "ProfileManager.h"
#include "VistrelEvent.h"

#include <cstdio>

namespace {

void printLine(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString textualDescription(const std::exception& error)
{
    const auto* described = dynamic_cast<const Error*>(&error);
    return described ? described->description() : QString::fromUtf8(error.what());
}

QString localizedDescription(const std::exception& error)
{
    const auto* described = dynamic_cast<const Error*>(&error);
    return described ? described->localizedDescription() : QString::fromUtf8(error.what());
}

} // namespace

FavoriteButtonModel::FavoriteButtonModel(QObject* parent) : QObject(parent) {}

void FavoriteButtonModel::setProfileManager(ProfileManager* profiles)
{
    if (profiles_ == profiles) {
        return;
    }
    if (profiles_) {
        disconnect(profiles_, nullptr, this, nullptr);
    }
    profiles_ = profiles;
    if (profiles) {
        // At once, not at the button's next redraw: a change elsewhere shows here straight away.
        connect(profiles, &ProfileManager::favoritesChanged, this, &FavoriteButtonModel::readState);
    }
    emit profileManagerChanged();
}

void FavoriteButtonModel::setVistrelId(const QString& vistrelId)
{
    if (vistrelId_ == vistrelId) {
        return;
    }
    vistrelId_ = vistrelId;
    emit vistrelIdChanged();
}

void FavoriteButtonModel::setStyle(Style style)
{
    if (style_ == style) {
        return;
    }
    style_ = style;
    emit styleChanged();
    emit helpTextChanged();
}

QString FavoriteButtonModel::helpText() const
{
    if (style_ == Style::Library) {
        return isFavorited_ ? QStringLiteral("Remove from favorites") : QStringLiteral("Add to favorites");
    }
    return isFavorited_ ? QStringLiteral("Undo Favorite") : QStringLiteral("Add to Favorites");
}

void FavoriteButtonModel::appear()
{
    readState();
}

void FavoriteButtonModel::tap()
{
    if (isChanging_ || !profiles_) {
        return;
    }
    change(!isFavorited_);
}

QCoro::Task<> FavoriteButtonModel::change(bool wanted)
{
    const QPointer<FavoriteButtonModel> self = this;
    const QPointer<ProfileManager> profiles = profiles_;
    const QString id = vistrelId_;
    const bool favorite = wanted;
    const Style style = style_;
    setChanging(true);
    if (style == Style::Library) {
        printLine(QStringLiteral("🔵 Toggling favorite for vistrel: ") + id);
    }
    try {
        QCoro::Task<> changing = profiles->setFavorite(id, favorite);
        co_await changing;
    } catch (const std::exception& error) {
        if (self) {
            self->printFailure(error);
            self->setChanging(false);
        }
        co_return;
    }
    if (style == Style::Library) {
        printLine(QStringLiteral("✅ Toggle favorite succeeded"));
    }
    trackEvent(favorite ? VistrelEvent::vistrelFavorited : VistrelEvent::vistrelUnfavorited,
               std::map<VistrelEventProperty, QVariant>{{VistrelEventProperty::vistrelId, id}});
    if (self) {
        self->setChanging(false);
        emit self->changed();
        self->readState();
    }
}

void FavoriteButtonModel::readState()
{
    const bool favorited = profiles_ && profiles_->isFavorite(vistrelId_);
    if (favorited == isFavorited_) {
        return;
    }
    isFavorited_ = favorited;
    emit isFavoritedChanged();
    emit helpTextChanged();
}

void FavoriteButtonModel::setChanging(bool changing)
{
    if (isChanging_ == changing) {
        return;
    }
    isChanging_ = changing;
    emit isChangingChanged();
}

void FavoriteButtonModel::printFailure(const std::exception& error) const
{
    for (const QString& line : failureLines(style_, error)) {
        printLine(line);
    }
}

QStringList FavoriteButtonModel::failureLines(Style style, const std::exception& error)
{
    if (style == Style::Detail) {
        return {QStringLiteral("Failed to toggle favorite: ") + textualDescription(error)};
    }
    QStringList lines{QStringLiteral("❌ Failed to toggle favorite: ") + textualDescription(error),
                      QStringLiteral("❌ Error details: ") + localizedDescription(error)};
    const Error* cloud = dynamic_cast<const CloudKitError*>(&error);
    if (!cloud) {
        cloud = dynamic_cast<const CloudError*>(&error);
    }
    if (cloud) {
        lines.append(QStringLiteral("❌ CloudKit error code: ") + QString::number(cloud->code()));
        lines.append(QStringLiteral("❌ CloudKit error: ") + cloud->localizedDescription());
    }
    return lines;
}
