#include "SidebarMenuModel.h"

#include "AppSettings.h"
#include "AvatarImageUrl.h"
#include "BrowserRoute.h"
#include "ProfileManager.h"
#include "ProfileTier.h"
#include "Router.h"
#include "Updater.h"

#include <QImage>

namespace {

QVariantMap row(const BrowserRoute& route)
{
    return {{QStringLiteral("key"), route.name()},
            {QStringLiteral("title"), route.title()},
            {QStringLiteral("symbol"), route.symbolName()}};
}

} // namespace

SidebarMenuModel::SidebarMenuModel(Router& router, Updater& updater, ProfileManager& profiles,
                                   Preferences& standard, QObject* parent)
    : QObject(parent), router_(router), updater_(updater), profiles_(&profiles), standard_(standard)
{
    connect(&router, &Router::currentBaseRouteChanged, this, &SidebarMenuModel::selectedRowChanged);
    connect(&updater, &Updater::isUpdateAvailableChanged, this, &SidebarMenuModel::updateChanged);
    connect(&updater, &Updater::availableVersionChanged, this, &SidebarMenuModel::updateChanged);
    connect(&profiles, &ProfileManager::profileChanged, this, &SidebarMenuModel::followProfile);
    standard.observe(AppSettings::profilePoints(), this,
                     std::function<void(const qint64&, const qint64&)>(
                         [this](const qint64&, const qint64&) { emit profilePointsChanged(); }));
    followProfile();
}

QVariantList SidebarMenuModel::topRows() const
{
    QVariantMap create = row(BrowserRoute::editor());
    // The editor's own title is "Editor"; the sidebar calls it Create.
    create.insert(QStringLiteral("title"), QStringLiteral("Create"));
    create.insert(QStringLiteral("symbol"), QStringLiteral("plus.rectangle"));
    return {row(BrowserRoute::discover()), row(BrowserRoute::browse()), create,
            row(BrowserRoute::playlists()), row(BrowserRoute::library())};
}

QVariantList SidebarMenuModel::bottomRows() const
{
    return {row(BrowserRoute::feedback()), row(BrowserRoute::settings())};
}

QString SidebarMenuModel::selectedRow() const
{
    const BrowserRoute& current = router_.currentBaseRoute();
    if (current.kind() == BrowserRoute::Kind::userProfile) {
        return current.name();
    }
    for (const QVariantList& rows : {topRows(), bottomRows()}) {
        for (const QVariant& entry : rows) {
            const QString key = entry.toMap().value(QStringLiteral("key")).toString();
            if (key == current.name()) {
                return key;
            }
        }
    }
    return {};
}

bool SidebarMenuModel::isUpdateAvailable() const
{
    return updater_.isUpdateAvailable();
}

QString SidebarMenuModel::updateTitle() const
{
    return updateTitle(updater_.availableVersion());
}

QString SidebarMenuModel::updateTitle(const std::optional<QString>& availableVersion)
{
    return availableVersion ? QStringLiteral("Update to ") + *availableVersion
                            : QStringLiteral("Update Available");
}

qint64 SidebarMenuModel::profilePoints() const
{
    return standard_.get(AppSettings::profilePoints());
}

QList<QColor> SidebarMenuModel::ringColors() const
{
    return ProfileTier::closedRingColors(profilePoints());
}

void SidebarMenuModel::open(const QString& key)
{
    for (const BrowserRoute& route : BrowserRoute::topLevelRoutes()) {
        if (route.name() == key) {
            router_.navigate(route);
            return;
        }
    }
}

void SidebarMenuModel::openProfile()
{
    if (profiles_ && profiles_->profile()) {
        router_.navigate(BrowserRoute::userProfile(profiles_->profile()->userRecordName()));
    }
}

void SidebarMenuModel::checkForUpdates()
{
    updater_.checkForUpdates();
}

void SidebarMenuModel::followProfile()
{
    const std::optional<QString> key =
        profiles_ && profiles_->profile()
            ? std::optional<QString>(profiles_->profile()->record().recordID().recordName)
            : std::nullopt;
    // The same record again keeps its avatar; no profile keeps the last one shown.
    if (key == avatarKey_) {
        return;
    }
    avatarKey_ = key;
    if (key) {
        loadAvatar(*key);
    }
}

QCoro::Task<> SidebarMenuModel::loadAvatar(const QString& key)
{
    const QPointer<SidebarMenuModel> self = this;
    const QString wanted = key;
    const UserProfileRecord profile = *profiles_->profile();
    QCoro::Task<std::optional<QImage>> load = ProfileManager::loadSmallAvatar(profile);
    const std::optional<QImage> image = co_await load;
    // A later profile's load replaces this one.
    if (!self || self->avatarKey_ != wanted) {
        co_return;
    }
    self->avatar_ = avatarImageUrl(image);
    emit self->avatarChanged();
}
