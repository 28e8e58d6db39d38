#include "VistrelDetailHeroOverlayModel.h"

#include "AvatarImageUrl.h"
#include "BrowserDestination.h"
#include "ByteCountFormatter.h"
#include "CloudAsyncDatabase.h"
#include "CloudKitManager.h"
#include "Error.h"
#include "PositionalDurationFormatter.h"
#include "ProfileManager.h"
#include "Router.h"
#include "UrlOpener.h"

#include <cstdio>

VistrelDetailHeroOverlayModel::VistrelDetailHeroOverlayModel(QObject* parent)
    : QObject(parent), openURL_([](const QUrl& url) { UrlOpener::shared().open(url); })
{
}

void VistrelDetailHeroOverlayModel::setServices(AppServices* services)
{
    if (services_ == services) {
        return;
    }
    services_ = services;
    emit servicesChanged();
}

void VistrelDetailHeroOverlayModel::setVistrel(const QVariant& vistrel)
{
    if (vistrel.canConvert<VistrelRecord>()) {
        setVistrel(vistrel.value<VistrelRecord>());
    }
}

void VistrelDetailHeroOverlayModel::setVistrel(const VistrelRecord& vistrel)
{
    vistrel_ = vistrel;
    emit displayedChanged();
    emit authorChanged();
}

QVariant VistrelDetailHeroOverlayModel::vistrelValue() const
{
    return vistrel_ ? QVariant::fromValue(*vistrel_) : QVariant();
}

ProfileManager* VistrelDetailHeroOverlayModel::profileManager() const
{
    return services_ ? &services_->profileManager() : nullptr;
}

QObject* VistrelDetailHeroOverlayModel::profileManagerObject() const
{
    return profileManager();
}

QString VistrelDetailHeroOverlayModel::vistrelId() const
{
    const std::optional<VistrelRecord> shown = displayedVistrel();
    return shown ? shown->recordID().recordName : QString();
}

qint64 VistrelDetailHeroOverlayModel::version() const
{
    const std::optional<VistrelRecord> shown = displayedVistrel();
    return shown ? shown->version() : 1;
}

QString VistrelDetailHeroOverlayModel::title() const
{
    const std::optional<VistrelRecord> shown = displayedVistrel();
    return shown ? shown->title().value_or(QStringLiteral("Untitled")) : QString();
}

QString VistrelDetailHeroOverlayModel::details() const
{
    const std::optional<VistrelRecord> shown = displayedVistrel();
    return shown ? shown->details() : QString();
}

QStringList VistrelDetailHeroOverlayModel::factItems() const
{
    const std::optional<VistrelRecord> shown = displayedVistrel();
    return shown ? factItems(*shown) : QStringList();
}

QStringList VistrelDetailHeroOverlayModel::factItems(const VistrelRecord& vistrel)
{
    QStringList items;
    if (vistrel.width() > 0 && vistrel.height() > 0) {
        const QString size = QStringLiteral("%1 × %2").arg(vistrel.width()).arg(vistrel.height());
        const std::optional<VistrelResolution> tier = vistrel.computedResolution();
        items.append(tier ? toRaw(*tier) + QStringLiteral(" (") + size + QLatin1Char(')') : size);
    }
    if (vistrel.fileSize() > 0) {
        items.append(ByteCountFormatter(ByteCountFormatter::CountStyle::file).string(vistrel.fileSize()));
    }
    if (vistrel.duration() > 0) {
        items.append(PositionalDurationFormatter().displayString(vistrel.duration()));
    }
    return items;
}

bool VistrelDetailHeroOverlayModel::hasAuthor() const
{
    const std::optional<VistrelRecord> shown = displayedVistrel();
    return shown && shown->author().has_value();
}

VistrelDetailHeroOverlayModel::AuthorState VistrelDetailHeroOverlayModel::authorState() const
{
    if (authorProfile_) {
        return AuthorState::Loaded;
    }
    return authorProfileFailed_ ? AuthorState::Failed : AuthorState::Loading;
}

QString VistrelDetailHeroOverlayModel::authorName() const
{
    return authorProfile_ ? authorName(*authorProfile_) : QString();
}

QString VistrelDetailHeroOverlayModel::authorName(const UserProfileRecord& profile)
{
    const std::optional<QString> name = profile.displayName();
    return profile.isPublic() && name && !name->isEmpty() ? *name : QStringLiteral("Vistrel User");
}

QUrl VistrelDetailHeroOverlayModel::authorAvatar() const
{
    return authorProfile_ && authorProfile_->isPublic() ? authorAvatar_ : QUrl();
}

std::optional<QUrl> VistrelDetailHeroOverlayModel::linkURL() const
{
    const std::optional<VistrelRecord> shown = displayedVistrel();
    return shown ? linkURL(shown->linkURL()) : std::nullopt;
}

std::optional<QUrl> VistrelDetailHeroOverlayModel::linkURL(const std::optional<QString>& text)
{
    if (!text) {
        return std::nullopt;
    }
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    // Only web pages leave the application from here: no other scheme, no address without a host.
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

QString VistrelDetailHeroOverlayModel::linkTitle() const
{
    const std::optional<VistrelRecord> shown = displayedVistrel();
    return shown ? shown->linkTitle().value_or(QStringLiteral("Link")) : QStringLiteral("Link");
}

void VistrelDetailHeroOverlayModel::appear()
{
    if (hasLoadedPageData_ || !vistrel_ || !services_) {
        return;
    }
    hasLoadedPageData_ = true;
    if (const std::optional<CloudReference> author = vistrel_->author()) {
        loadAuthor(*author);
    }
    refreshVistrel(vistrel_->recordID());
}

QCoro::Task<> VistrelDetailHeroOverlayModel::loadAuthor(const CloudReference& author)
{
    const QPointer<VistrelDetailHeroOverlayModel> self = this;
    const CloudReference reference = author;
    ProfileManager& profiles = services_->profileManager();
    std::optional<UserProfileRecord> profile;
    try {
        QCoro::Task<UserProfileRecord> fetching = profiles.fetchProfile(reference);
        profile = co_await fetching;
    } catch (const std::exception& error) {
        const auto* described = dynamic_cast<const Error*>(&error);
        const QString line = QStringLiteral("Failed to load author profile: ") +
                             (described ? described->description() : QString::fromUtf8(error.what()));
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
        if (self) {
            self->authorProfileFailed_ = true;
            emit self->authorChanged();
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    self->authorProfile_ = profile;
    emit self->authorChanged();
    QCoro::Task<std::optional<QImage>> loading = ProfileManager::loadSmallAvatar(*profile);
    const std::optional<QImage> avatar = co_await loading;
    if (self && avatar) {
        self->authorAvatar_ = avatarImageUrl(avatar);
        emit self->authorChanged();
    }
}

QCoro::Task<> VistrelDetailHeroOverlayModel::refreshVistrel(const CloudRecordID& recordID)
{
    const QPointer<VistrelDetailHeroOverlayModel> self = this;
    const CloudRecordID id = recordID;
    CloudAsyncDatabase& database = services_->cloud().database();
    try {
        QCoro::Task<CloudRecord> fetching = database.fetch(id);
        const CloudRecord record = co_await fetching;
        if (self) {
            self->freshArriving_ = true;
            emit self->freshArrivingChanged();
            self->freshVistrel_ = VistrelRecord(record);
            emit self->displayedChanged();
            self->freshArriving_ = false;
            emit self->freshArrivingChanged();
        }
    } catch (const std::exception&) {
        // The page's copy stays on screen.
    }
}

void VistrelDetailHeroOverlayModel::openAuthorProfile()
{
    if (!authorProfile_ || !services_) {
        return;
    }
    // The router records the page view of what it pushes.
    services_->router().push(BrowserRoute::userProfile(authorProfile_->userRecordName()));
}

void VistrelDetailHeroOverlayModel::openLink()
{
    if (const std::optional<QUrl> url = linkURL()) {
        openURL_(*url);
    }
}
