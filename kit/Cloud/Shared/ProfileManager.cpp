/*
 * Edits to the user's profile record run through one path: a small function alters the record,
 * updateProfileIfChanged fetches it, applies the function, saves and keeps the saved record in
 * cachedProfile_. The views read a second set of state, profile_, favorites_ and interests_, which
 * refreshPublishedProfile derives from that cache, so an edit shows only once something publishes
 * it. Favourite edits instead adjust favorites_ directly. Avatar edits also need files on disk,
 * which must exist until the save has finished, after which the record is fetched again. Reading
 * another user's profile bypasses both the cache and the published state.
 */
#include "ProfileManager.h"

#include "CloudKitError.h"
#include "ProfileManagerError.h"
#include "SaveFileCommit.h"
#include "SequenceHelpers.h"
#include "StandardOutput.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <algorithm>

namespace {

const QString favoritesKey = QStringLiteral("favorites");
const QString libraryKey = QStringLiteral("library");
// A save is tried this many times when the server record changed in between.
constexpr int saveAttempts = 3;

// A record without the field reads as an empty list, so callers can append to or filter the result
// without a separate case for a new profile.
QList<CloudReference> references(const CloudRecord& record, const QString& key)
{
    return record.get<QList<CloudReference>>(key).value_or(QList<CloudReference>());
}

CloudReference referenceTo(const QString& recordName)
{
    return CloudReference{CloudRecordID{recordName}};
}

// Compares record names only, which is how favourites and library entries are identified
// throughout.
bool holds(const QList<CloudReference>& list, const QString& recordName)
{
    return std::any_of(list.cbegin(), list.cend(), [&](const CloudReference& reference) {
        return reference.recordID.recordName == recordName;
    });
}

// QSaveFile writes to a temporary file and puts it at the path only on commit, so a short write or
// failed commit leaves no partial JPEG there. Each of the three failures ends in the same
// avatarNotCreated error with the file's own reason.
QString writeFile(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !commitSaveFile(file)) {
        throw ProfileManagerError(ProfileManagerError::avatarNotCreated,
                                  QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    }
    return path;
}

// A missing asset, a file that cannot be opened and data that is no readable picture all give
// nothing; callers cannot tell them apart. The format is detected from the data, not from the file
// name.
std::optional<QImage> imageOf(const std::optional<CloudAsset>& asset)
{
    if (!asset) {
        return std::nullopt;
    }
    QFile file(asset->localPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QImage image;
    if (!image.loadFromData(file.readAll())) {
        return std::nullopt;
    }
    return image;
}

// Both sizes are cleared together, so the record never keeps one size of a removed picture. It has
// the signature of a Change, which lets removeAvatar pass it on directly.
void clearAvatar(CloudRecord& record)
{
    record.setValue(QString::fromUtf8("avatarSmall"), std::nullopt);
    record.setValue(QString::fromUtf8("avatarLarge"), std::nullopt);
}

} // namespace

// Both services are held by reference and must outlive this object.
ProfileManager::ProfileManager(CloudKitManager& manager, UserProfileMigration& migration, QObject* parent)
    : QObject(parent), manager_(manager), migration_(migration)
{
}

void ProfileManager::requireAccount() const
{
    if (!manager_.isAvailable()) {
        throw CloudKitError(CloudKitError::Case::accountNotAvailable);
    }
}

// The comparison includes the order, so a pure move of favourites is announced too, while
// republishing an identical list stays silent.
void ProfileManager::setFavorites(const QStringList& favorites)
{
    if (favorites_ != favorites) {
        favorites_ = favorites;
        emit favoritesChanged(favorites_);
    }
}

void ProfileManager::setLoading(bool loading)
{
    if (isLoading_ != loading) {
        isLoading_ = loading;
        emit isLoadingChanged(loading);
    }
}

// The migration runs before the first lookup, so the fetch sees its outcome. The cache is filled
// only after the fetch succeeds; an error leaves it empty and the next call tries again.
QCoro::Task<CloudRecord> ProfileManager::fetchProfileRecord()
{
    if (cachedProfile_) {
        // A copy: QCoro moves from what it is given.
        const CloudRecord cached = *cachedProfile_;
        co_return cached;
    }
    co_await migration_.migrateIfNeeded();
    const CloudRecordID user = co_await manager_.userRecordID();
    const CloudRecordID profileID = UserProfileRecord::recordID(user);
    const CloudRecord record = co_await manager_.database().fetch(profileID);
    cachedProfile_ = record;
    co_return record;
}

// Wraps the change so that it reports an alteration each time, which means a save happens even
// when the record ends up the same.
QCoro::Task<> ProfileManager::updateProfile(Change change)
{
    const ConditionalChange always = [change](CloudRecord& record) {
        change(record);
        return true;
    };
    co_await updateProfileIfChanged(always);
}

// The change may run up to three times, each time on a newly fetched record, so it must depend
// only on the record and its captured values and must give the right result when repeated. When it
// returns false nothing is saved and the cache stays.
QCoro::Task<bool> ProfileManager::updateProfileIfChanged(ConditionalChange change)
{
    requireAccount();
    for (int attempt = 1;; ++attempt) {
        const CloudRecord fetched = co_await fetchProfileRecord();
        CloudRecord record = fetched;
        if (!change(record)) {
            co_return false;
        }
        try {
            // The worker saves its own copy, so that later edits of the cached record never race it.
            const CloudRecord copy = record.copy();
            const CloudRecord saved = co_await manager_.database().save(copy);
            cachedProfile_ = saved;
            co_return true;
        } catch (const CloudError& error) {
            // Without dropping the cache the next round would take the same outdated record and
            // conflict again. With three attempts, conflicts on the first and second lead to a new
            // fetch; a conflict on the third, or another error code on any attempt, reaches the
            // caller.
            cachedProfile_.reset();
            if (error.errorCode() != CloudError::Code::serverRecordChanged || attempt >= saveAttempts) {
                throw;
            }
        } catch (...) {
            cachedProfile_.reset();
            throw;
        }
    }
}

// Raw values that match no known interest are skipped, so a record holding an unfamiliar one still
// loads.
QSet<VistrelInterest> ProfileManager::interests(const QStringList& rawValues)
{
    QSet<VistrelInterest> result;
    for (const QString& raw : rawValues) {
        if (const auto interest = fromRaw<VistrelInterest>(raw)) {
            result.insert(*interest);
        }
    }
    return result;
}

// Does nothing while the cache is empty, leaving the last published values in place. The signals
// go out in steps: a directly connected slot of profileChanged still reads the earlier favourites
// and interests, which follow with their own signals.
void ProfileManager::refreshPublishedProfile()
{
    if (!cachedProfile_) {
        return;
    }
    profile_ = UserProfileRecord(*cachedProfile_);
    emit profileChanged();
    QStringList names;
    for (const CloudReference& reference : profile_->favorites()) {
        names.append(reference.recordID.recordName);
    }
    setFavorites(names);
    interests_ = interests(profile_->interests());
    emit interestsChanged();
}

QCoro::Task<> ProfileManager::updateField(Change change)
{
    requireAccount();
    co_await updateProfile(std::move(change));
    refreshPublishedProfile();
}

QCoro::Task<> ProfileManager::updateDisplayName(QString name)
{
    const Change change = [name](CloudRecord& record) {
        record.setValue(QString::fromUtf8("displayName"), name);
    };
    co_await updateField(change);
}

QCoro::Task<> ProfileManager::removeAvatar()
{
    co_await updateField(clearAvatar);
}

// The flag is set through a temporary UserProfileRecord, which relies on that wrapper writing
// through to the record it was built from.
QCoro::Task<> ProfileManager::updateIsPublic(bool isPublic)
{
    const Change change = [isPublic](CloudRecord& record) {
        UserProfileRecord(record).setIsPublic(isPublic);
    };
    co_await updateField(change);
}

QCoro::Task<> ProfileManager::updateBio(QString bio)
{
    const Change change = [bio](CloudRecord& record) {
        record.setValue(QString::fromUtf8("bio"),
                        bio.isEmpty() ? std::nullopt : std::optional<CloudValue>(bio));
    };
    co_await updateField(change);
}

// The length counts UTF-16 units: 2048 pass, 2049 do not. The host check is needed because a bare
// scheme can otherwise parse; text without a scheme fails the scheme comparison. QUrl gives the
// scheme in lower case, so capitals in it are accepted.
bool ProfileManager::isAcceptableWebsite(const QString& website)
{
    if (website.size() > maximumWebsiteLength) {
        return false;
    }
    const QUrl url(website, QUrl::StrictMode);
    return url.isValid() &&
           (url.scheme() == QStringLiteral("https") || url.scheme() == QStringLiteral("http")) &&
           !url.host().isEmpty();
}

void ProfileManager::checkWebsite(const QString& website)
{
    // The link is shown to and opened by other users: only web addresses are kept.
    if (!website.isEmpty() && !isAcceptableWebsite(website)) {
        throw ProfileManagerError(
            ProfileManagerError::invalidWebsite,
            QString::fromUtf8("The website must be an http or https address of at most %1 "
                              "characters")
                .arg(maximumWebsiteLength));
    }
}

QCoro::Task<> ProfileManager::updateWebsite(QString website)
{
    // The account is checked first, so a signed-out user gets accountNotAvailable even for a bad
    // address. Both checks come before the first suspension, so a refused address never reaches
    // the database.
    requireAccount();
    checkWebsite(website);
    const Change change = [website](CloudRecord& record) {
        record.setValue(QString::fromUtf8("website"),
                        website.isEmpty() ? std::nullopt : std::optional<CloudValue>(website));
    };
    co_await updateField(change);
}

// Publishes a selection locally without touching the record; updateInterests is the one that
// saves. A later refreshPublishedProfile replaces it with the stored interests.
void ProfileManager::setInterests(const QSet<VistrelInterest>& interests)
{
    interests_ = interests;
    emit interestsChanged();
}

QCoro::Task<> ProfileManager::loadProfile()
{
    requireAccount();
    setLoading(true);
    // Emptying the cache forces a fetch from the database, which makes this the way to pick up
    // changes saved elsewhere. If it fails, the published profile stays as it was and the flag is
    // cleared before the error goes on.
    cachedProfile_.reset();
    try {
        co_await fetchProfileRecord();
    } catch (...) {
        setLoading(false);
        throw;
    }
    refreshPublishedProfile();
    StandardOutput::print(QString::fromUtf8("✅ ProfileManager.loadProfile: Loaded profile, %1 favorites")
                              .arg(favorites_.size()));
    setLoading(false);
}

// The membership test runs inside the change, on the record as fetched, so a favourite added
// elsewhere before a retry is not stored twice. The published list follows only after the save
// succeeded.
QCoro::Task<> ProfileManager::addFavorite(QString vistrelID)
{
    const Change change = [vistrelID](CloudRecord& record) {
        QList<CloudReference> list = references(record, favoritesKey);
        if (!holds(list, vistrelID)) {
            list.append(referenceTo(vistrelID));
            record.setValue(favoritesKey, list);
        }
    };
    co_await updateProfile(change);
    setFavorites(favorites_ + QStringList{vistrelID});
}

QCoro::Task<> ProfileManager::removeFavorite(QString vistrelID)
{
    const Change change = [vistrelID](CloudRecord& record) {
        QList<CloudReference> list = references(record, favoritesKey);
        // Removes every entry with this name, so duplicates in the record go as well; removeAll
        // below does the same for the published list.
        list.removeIf(
            [&](const CloudReference& reference) { return reference.recordID.recordName == vistrelID; });
        record.setValue(favoritesKey, list);
    };
    co_await updateProfile(change);
    QStringList remaining = favorites_;
    remaining.removeAll(vistrelID);
    setFavorites(remaining);
}

// The direction comes from the published list, not from the record, so it matches what the user
// sees at the moment of the call.
QCoro::Task<> ProfileManager::toggleFavorite(QString vistrelID)
{
    QCoro::Task<> changing = setFavorite(vistrelID, !favorites_.contains(vistrelID));
    co_await changing;
}

QCoro::Task<> ProfileManager::setFavorite(const QString& vistrelID, bool favorite)
{
    // Reference parameters are not copied into a coroutine, and the caller's string may be gone
    // after a suspension. The copy is made before the first one, since a QCoro task starts running
    // at once.
    const QString id = vistrelID;
    const bool wanted = favorite;
    if (wanted) {
        QCoro::Task<> adding = addFavorite(id);
        co_await adding;
    } else {
        QCoro::Task<> removing = removeFavorite(id);
        co_await removing;
    }
}

QStringList ProfileManager::moved(const QStringList& list, const QList<int>& offsets, int destination)
{
    return movedOffsets(list, offsets, destination);
}

// With the record at A B C D and the wanted order C A X B, X is skipped because the record lacks
// it, leaving C A B. These fill the places of A, B and C in turn, and D keeps its place: C A B D.
QCoro::Task<> ProfileManager::moveFavorites(QList<int> offsets, int destination)
{
    const QStringList order = moved(favorites_, offsets, destination);
    setFavorites(order);
    // Applied by name to the record: the names the published list holds take its order in the places
    // they fill; entries it lacks keep theirs, so nothing is dropped.
    const Change change = [order](CloudRecord& record) {
        QList<CloudReference> list = references(record, favoritesKey);
        // Counts entries per name, so a name the order lists more often than the record holds is
        // placed only as often as it is there.
        QHash<QString, int> available;
        for (const CloudReference& reference : list) {
            ++available[reference.recordID.recordName];
        }
        QStringList placed;
        for (const QString& name : order) {
            if (available.value(name) > 0) {
                --available[name];
                placed.append(name);
            }
        }
        QSet<QString> names(placed.cbegin(), placed.cend());
        qsizetype next = 0;
        for (CloudReference& reference : list) {
            // The bound on next matters when the record holds a name more often than the order
            // does: there are then more matching places than names to put in them.
            if (names.contains(reference.recordID.recordName) && next < placed.size()) {
                reference = referenceTo(placed[next++]);
            }
        }
        record.setValue(favoritesKey, list);
    };
    co_await updateProfile(change);
}

QCoro::Task<> ProfileManager::addToLibrary(QString vistrelID)
{
    // Returns false when the entry is already there, which skips the save. The profile is
    // published afterwards in either case, since the record may have been fetched for the first
    // time here.
    const ConditionalChange change = [vistrelID](CloudRecord& record) {
        QList<CloudReference> list = references(record, libraryKey);
        if (holds(list, vistrelID)) {
            return false;
        }
        list.append(referenceTo(vistrelID));
        record.setValue(libraryKey, list);
        return true;
    };
    co_await updateProfileIfChanged(change);
    refreshPublishedProfile();
}

QCoro::Task<> ProfileManager::removeFromLibrary(QString vistrelID)
{
    const ConditionalChange change = [vistrelID](CloudRecord& record) {
        QList<CloudReference> list = references(record, libraryKey);
        // The size comparison tells whether anything was removed; without a match the record is
        // not saved.
        const qsizetype before = list.size();
        list.removeIf(
            [&](const CloudReference& reference) { return reference.recordID.recordName == vistrelID; });
        if (list.size() == before) {
            return false;
        }
        record.setValue(libraryKey, list);
        return true;
    };
    co_await updateProfileIfChanged(change);
    refreshPublishedProfile();
}

// Answers from the published profile, so it is false until one has been published, and library
// changes show after refreshPublishedProfile.
bool ProfileManager::isInLibrary(const QString& vistrelID) const
{
    return profile_ && holds(profile_->library(), vistrelID);
}

QCoro::Task<> ProfileManager::updateInterests(QSet<VistrelInterest> interests)
{
    requireAccount();
    QStringList raw;
    for (const VistrelInterest interest : interests) {
        raw.append(toRaw(interest));
    }
    // A QSet has no fixed iteration order; sorting makes equal selections store equal lists.
    raw.sort();
    const Change change = [raw](CloudRecord& record) {
        record.setValue(QString::fromUtf8("interests"), raw);
    };
    co_await updateProfile(change);
    refreshPublishedProfile();
}

// Takes the larger of the two ratios so that no edge stays bare. A 200 by 100 picture for 64 by 64
// has ratios 0.32 and 0.64; at 0.64 it becomes 128 by 64 and starts at x = -32, cutting 32 pixels
// from each side. A null image gives a fully transparent result of the asked size.
QImage ProfileManager::resizedImage(const QImage& image, QSize size)
{
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        return result;
    }
    const double scale =
        std::max(double(size.width()) / image.width(), double(size.height()) / image.height());
    const QSizeF drawn(image.width() * scale, image.height() * scale);
    const QRectF target(QPointF((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2),
                        drawn);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Source mode copies the picture's pixels, alpha included, instead of blending them with the
    // background.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(target, image);
    painter.end();
    return result;
}

// The factor is clamped and turned into Qt's 0 to 100 scale: 0.8 gives 80, 1.5 gives 100. The
// conversion to RGB32 drops the alpha channel, which JPEG cannot hold.
std::optional<QByteArray> ProfileManager::jpegData(const QImage& image, double compressionQuality)
{
    if (image.isNull()) {
        return std::nullopt;
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(int(std::lround(std::clamp(compressionQuality, 0.0, 1.0) * 100)));
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) {
        return std::nullopt;
    }
    return data;
}

// Encodes both sizes before writing either, so an encoding failure leaves no file behind. The
// returned change holds only the paths, so the folder must exist until the save is done, retries
// included.
ProfileManager::Change ProfileManager::avatarChange(const QImage& image, const QString& folder)
{
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QDir dir(folder);
    const QString smallPath = dir.filePath(QString::fromUtf8("avatar-small-%1.jpg").arg(uuid));
    const QString largePath = dir.filePath(QString::fromUtf8("avatar-large-%1.jpg").arg(uuid));
    const std::optional<QByteArray> small = jpegData(resizedImage(image, smallAvatarSize), 0.8);
    if (!small) {
        throw ProfileManagerError(ProfileManagerError::avatarNotCreated,
                                  QString::fromUtf8("Failed to create small avatar"));
    }
    const std::optional<QByteArray> large = jpegData(resizedImage(image, largeAvatarSize), 0.9);
    if (!large) {
        throw ProfileManagerError(ProfileManagerError::avatarNotCreated,
                                  QString::fromUtf8("Failed to create large avatar"));
    }
    writeFile(smallPath, *small);
    writeFile(largePath, *large);
    return [smallPath, largePath](CloudRecord& record) {
        record.setValue(QString::fromUtf8("avatarSmall"), CloudAsset::fromLocalFile(smallPath));
        record.setValue(QString::fromUtf8("avatarLarge"), CloudAsset::fromLocalFile(largePath));
    };
}

namespace {

// A folder of the user's own for the avatar files, removed with its files on every path.
std::unique_ptr<QTemporaryDir> avatarFolder()
{
    auto folder = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("avatar-XXXXXX")));
    if (!folder->isValid()) {
        throw ProfileManagerError(ProfileManagerError::avatarNotCreated,
                                  QStringLiteral("Cannot create a folder for the avatar: %1")
                                      .arg(folder->errorString()));
    }
    return folder;
}

} // namespace

QCoro::Task<> ProfileManager::recacheSavedAvatar()
{
    // The saved record names the caller's files, which go with their folder: the next save would fail
    // to read them. The stored record brings copies of its own.
    cachedProfile_.reset();
    co_await fetchProfileRecord();
}

QCoro::Task<> ProfileManager::uploadAvatar(QImage image)
{
    requireAccount();
    // The folder is deleted with this object, so it has to live across both awaits: the save reads
    // the files, and only after the second fetch does the cache stop naming them.
    const std::unique_ptr<QTemporaryDir> folder = avatarFolder();
    co_await updateProfile(avatarChange(image, folder->path()));
    co_await recacheSavedAvatar();
    refreshPublishedProfile();
}

QCoro::Task<> ProfileManager::applyProfileEdits(ProfileEdits edits)
{
    requireAccount();
    checkWebsite(edits.website);
    // Stays null unless the avatar is replaced, and is then the sign further down that the cache
    // must be fetched again. Declared here so that the files outlive the save.
    std::unique_ptr<QTemporaryDir> folder;
    Change setAvatar;
    if (edits.avatar == ProfileEdits::Avatar::replace) {
        folder = avatarFolder();
        setAvatar = avatarChange(edits.avatarImage, folder->path());
    }
    const Change change = [edits, setAvatar](CloudRecord& record) {
        record.setValue(QString::fromUtf8("displayName"), edits.displayName);
        record.setValue(QString::fromUtf8("bio"), edits.bio);
        record.setValue(QString::fromUtf8("website"), edits.website);
        // For keep neither branch runs, because setAvatar is empty, and the stored pictures stay
        // untouched.
        if (edits.avatar == ProfileEdits::Avatar::remove) {
            clearAvatar(record);
        } else if (setAvatar) {
            setAvatar(record);
        }
        UserProfileRecord(record).setIsPublic(edits.isPublic);
    };
    co_await updateProfile(change);
    if (folder) {
        co_await recacheSavedAvatar();
    }
    refreshPublishedProfile();
}

QCoro::Task<std::optional<QImage>> ProfileManager::loadSmallAvatar(UserProfileRecord profile)
{
    co_return imageOf(profile.avatarSmall());
}

QCoro::Task<std::optional<QImage>> ProfileManager::loadLargeAvatar(UserProfileRecord profile)
{
    co_return imageOf(profile.avatarLarge());
}

// Maps failures of the lookup to CloudKitError; the account check stands outside the try because
// it throws that type already.
QCoro::Task<UserProfileRecord> ProfileManager::fetchProfile(QString userRecordName)
{
    requireAccount();
    try {
        const CloudRecordID profileID = UserProfileRecord::recordID(CloudRecordID{userRecordName});
        const CloudRecord record = co_await manager_.database().fetch(profileID);
        co_return UserProfileRecord(record);
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
}

// Only the record name of the reference is used; the overload above does the checks and the error
// mapping.
QCoro::Task<UserProfileRecord> ProfileManager::fetchProfile(CloudReference user)
{
    const UserProfileRecord profile = co_await fetchProfile(user.recordID.recordName);
    co_return profile;
}
