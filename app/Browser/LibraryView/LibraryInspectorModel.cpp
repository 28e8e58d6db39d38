#include "LibraryInspectorModel.h"

#include "AppLogger.h"
#include "CatalogManager.h"
#include "CloudKitManager.h"
#include "DisplayOrdering.h"
#include "Formatter.h"
#include "Library.h"
#include "LibraryItemActions.h"
#include "PlayerManager.h"
#include "ProfileManager.h"
#include "ScreenProvider.h"
#include "Vistrel.h"

#include <QFileInfo>
#include <cmath>

namespace {

// An individual arrangement lists its own players; it reads no screens.
class NoScreens : public ScreenProvider {
public:
    QList<ScreenInfo> screens() const override { return {}; }
    std::optional<ScreenInfo> mainScreen() const override { return std::nullopt; }
};

} // namespace

LibraryInspectorModel::LibraryInspectorModel(const LibraryServices& services, QObject* parent)
    : QObject(parent), services_(services)
{
    if (services_.playerManager) {
        connect(services_.playerManager, &PlayerManager::currentChanged, this, &LibraryInspectorModel::displaysChanged);
    }
    if (services_.profileManager) {
        connect(services_.profileManager, &ProfileManager::favoritesChanged, this,
                &LibraryInspectorModel::favoriteChanged);
    }
}

void LibraryInspectorModel::inspect(const std::optional<LibraryItem>& item)
{
    item_ = item;
    const quint64 generation = ++generation_;
    thumbnailUrl_.clear();
    preview_.reset();
    authorUserId_.reset();
    authorProfile_.reset();
    emit itemChanged();
    emit loadedChanged();
    emit favoriteChanged();
    if (item_) {
        load(generation);
    }
}

QCoro::Task<> LibraryInspectorModel::load(const quint64& generation)
{
    const quint64 mine = generation;
    const QString id = item_->id();
    AppLogger::info(QStringLiteral("[LibraryInspector] taskStart ") + item_->logSummary());
    QCoro::Task<> thumbnail = loadThumbnail(mine);
    QCoro::Task<> preview = loadPreview(mine);
    QCoro::Task<> author = loadAuthor(mine);
    co_await thumbnail;
    co_await preview;
    co_await author;
    // A run that a newer item superseded still reports its end, with what the inspector holds now.
    AppLogger::info(QStringLiteral("[LibraryInspector] taskComplete id=") + id + QStringLiteral(" thumbnail=") +
                    (thumbnailUrl_.isEmpty() ? QStringLiteral("nil") : QFileInfo(thumbnailUrl_.path()).fileName()) +
                    QStringLiteral(" preview=") + previewLogDescription() + QStringLiteral(" author=") +
                    authorUserId_.value_or(QStringLiteral("nil")));
    if (isCurrent(mine)) {
        emit loadFinished();
    }
}

QCoro::Task<> LibraryInspectorModel::loadThumbnail(const quint64& generation)
{
    const quint64 mine = generation;
    if (item_->isLocal()) {
        if (services_.library) {
            thumbnailUrl_ = QUrl::fromLocalFile(services_.library->thumbnailURL(item_->id()));
            emit loadedChanged();
        }
        co_return;
    }
    const std::optional<CloudReference> reference = item_->record()->thumbnail();
    if (!reference || !services_.catalogManager) {
        co_return;
    }
    const QString name = reference->recordID.recordName;
    std::optional<QString> file = services_.catalogManager->localCachedFileURL(name);
    if (!file) {
        QCoro::Task<std::optional<QString>> fetch = services_.catalogManager->fetchCatalogThumbnail(name);
        file = co_await fetch;
    }
    if (isCurrent(mine) && file) {
        thumbnailUrl_ = QUrl::fromLocalFile(*file);
        emit loadedChanged();
    }
}

QCoro::Task<> LibraryInspectorModel::loadPreview(const quint64& generation)
{
    const quint64 mine = generation;
    if (item_->isLocal()) {
        const QString id = item_->id();
        const QString candidate = services_.library ? services_.library->largePreviewURL(id) : QString();
        const bool exists = !candidate.isEmpty() && QFileInfo::exists(candidate);
        if (exists) {
            preview_ = PreviewSource::localURL(QUrl::fromLocalFile(candidate));
            emit loadedChanged();
        }
        AppLogger::info(QStringLiteral("[LibraryInspector] previewLocal id=") + id + QStringLiteral(" largePreview=") +
                        QFileInfo(candidate).fileName() + QStringLiteral(" exists=") +
                        (exists ? QStringLiteral("true") : QStringLiteral("false")));
        co_return;
    }
    const VistrelRecord& record = *item_->record();
    const std::optional<CloudReference> reference = record.largePreview() ? record.largePreview() : record.preview();
    if (reference && isCurrent(mine)) {
        preview_ = PreviewSource::cloudKit(reference->recordID);
        emit loadedChanged();
    }
    AppLogger::info(QStringLiteral("[LibraryInspector] previewRemote id=") + record.recordID().recordName +
                    QStringLiteral(" previewRecord=") +
                    (reference ? reference->recordID.recordName : QStringLiteral("nil")));
    co_return;
}

QCoro::Task<> LibraryInspectorModel::loadAuthor(const quint64& generation)
{
    const quint64 mine = generation;
    // The default vistrel that ships with the application has no author.
    if (item_->id() == defaultVistrelIdentifier()) {
        co_return;
    }
    std::optional<CloudReference> author;
    if (const VistrelRecord* record = item_->record()) {
        author = record->author();
    } else {
        const std::optional<QString> recordID = item_->vistrel()->recordID();
        if (!recordID || !services_.cloud) {
            co_return;
        }
        try {
            QCoro::Task<CloudRecord> fetch = services_.cloud->database().fetch(CloudRecordID{*recordID});
            const CloudRecord fetched = co_await fetch;
            author = VistrelRecord(fetched).author();
        } catch (const std::exception&) {
            co_return;
        }
    }
    if (!author || !isCurrent(mine)) {
        co_return;
    }
    authorUserId_ = author->recordID.recordName;
    emit loadedChanged();
    if (!services_.profileManager) {
        co_return;
    }
    try {
        QCoro::Task<UserProfileRecord> fetch = services_.profileManager->fetchProfile(*author);
        const UserProfileRecord profile = co_await fetch;
        if (isCurrent(mine)) {
            authorProfile_ = profile;
            emit loadedChanged();
        }
    } catch (const std::exception&) {
    }
}

QString LibraryInspectorModel::previewLogDescription() const
{
    return preview_ ? preview_->logDescription() : QStringLiteral("nil");
}

QString LibraryInspectorModel::displayTitle(const std::optional<QString>& title)
{
    return title && !title->isEmpty() ? *title : QStringLiteral("Untitled");
}

QString LibraryInspectorModel::authorName(const std::optional<UserProfileRecord>& signedIn,
                                          const QString& authorUserId, const std::optional<UserProfileRecord>& author)
{
    if (signedIn && signedIn->userRecordName() == authorUserId) {
        return QStringLiteral("You");
    }
    if (author && author->isPublic() && !author->displayName().value_or(QString()).isEmpty()) {
        return *author->displayName();
    }
    return QStringLiteral("Vistrel User");
}

QString LibraryInspectorModel::authorName() const
{
    if (!authorUserId_) {
        return {};
    }
    const std::optional<UserProfileRecord> signedIn =
        services_.profileManager ? services_.profileManager->profile() : std::nullopt;
    return authorName(signedIn, *authorUserId_, authorProfile_);
}

bool LibraryInspectorModel::authorIsUser() const
{
    return authorUserId_ && authorName() == QStringLiteral("You") && services_.profileManager &&
           services_.profileManager->profile() &&
           services_.profileManager->profile()->userRecordName() == *authorUserId_;
}

QString LibraryInspectorModel::duration(double seconds)
{
    // Whole seconds elapsed: 59.9 s is still "0:59".
    const qint64 whole = qint64(std::floor(seconds));
    return QString::number(whole / 60) + QLatin1Char(':') +
           QStringLiteral("%1").arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QList<std::pair<QString, QString>> LibraryInspectorModel::metadata(const LibraryItem& item, const QLocale& locale)
{
    QList<std::pair<QString, QString>> rows;
    if (item.width() > 0 && item.height() > 0) {
        rows.append({QStringLiteral("Resolution"),
                     QString::number(item.width()) + QStringLiteral(" \u00D7 ") + QString::number(item.height())});
    }
    if (item.fileSize() > 0) {
        rows.append({QStringLiteral("File Size"), Formatter::fileByteCount().string(item.fileSize())});
    }
    // A duration that is not a finite number has no row.
    if (std::isfinite(item.duration()) && item.duration() > 0) {
        rows.append({QStringLiteral("Duration"), duration(item.duration())});
    }
    if (item.isLocal() && item.insertedAt()) {
        rows.append({QStringLiteral("Added"), locale.toString(item.insertedAt()->toLocalTime().date(),
                                                              QStringLiteral("MMM d, yyyy"))});
    }
    return rows;
}

QVariantList LibraryInspectorModel::metadataRows() const
{
    QVariantList rows;
    if (item_) {
        for (const auto& [label, value] : metadata(*item_)) {
            rows.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}});
        }
    }
    return rows;
}

QStringList LibraryInspectorModel::tags(const LibraryItem& item)
{
    const QStringList pieces = item.record()
                                   ? QStringList(item.record()->tags())
                                   : item.vistrel()->tags().value_or(QString()).split(QLatin1Char(','));
    QStringList tags;
    for (const QString& piece : pieces) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty()) {
            tags.append(trimmed);
        }
    }
    return tags;
}

qint64 LibraryInspectorModel::catalogVersion() const
{
    return item_ && item_->record() ? item_->record()->version() : 0;
}

QVariantList LibraryInspectorModel::displays() const
{
    if (!services_.playerManager || services_.playerManager->current().isMirrored()) {
        return {};
    }
    const QList<PlayerItem> players = services_.playerManager->current().items(NoScreens());
    if (players.size() < 2) {
        return {};
    }
    QVariantList displays;
    for (const PlayerItem& player : inDisplayOrder(players)) {
        displays.append(QVariantMap{{QStringLiteral("id"), player.id.toString(QUuid::WithoutBraces)},
                                    {QStringLiteral("name"), player.screen.shownName()}});
    }
    return displays;
}

void LibraryInspectorModel::play(const QString& playerId)
{
    if (!item_ || !services_.library) {
        return;
    }
    const std::optional<QUuid> player = playerId.isEmpty() ? std::nullopt : std::optional<QUuid>(QUuid(playerId));
    try {
        services_.library->play(item_->id(), player);
    } catch (const std::exception&) {
        // Nothing stored under the id: nothing to play.
    }
}

bool LibraryInspectorModel::isFavorite() const
{
    return item_ && services_.profileManager && services_.profileManager->isFavorite(item_->id());
}

void LibraryInspectorModel::toggleFavorite()
{
    if (item_) {
        LibraryItemActions::toggleFavorite(services_.profileManager, item_->id());
    }
}

void LibraryInspectorModel::download()
{
    if (item_ && item_->isRemote() && services_.catalogManager) {
        services_.catalogManager->startDownload(item_->id());
    }
}

void LibraryInspectorModel::openTag(const QString& tag)
{
    if (services_.showSearch) {
        services_.showSearch(tag);
    }
}

void LibraryInspectorModel::openAuthor()
{
    if (authorUserId_ && services_.showUserProfile) {
        services_.showUserProfile(*authorUserId_);
    }
}
