/*
 * Keeps a copy of one playlist and rebuilds the page's state from it. Only sync writes that copy:
 * it runs when an id is set and on each allPlaylistsChanged, then updates the header image, the
 * rows and the derived properties. Changes the user asks for go to the managers and leave the copy
 * alone. Selection, drag source and drop target are held as row keys, not indexes, so they can be
 * found again when rows shift.
 */
#include "PlaylistDetailModel.h"

#include "AlertSound.h"
#include "PlaylistManager.h"
#include "PlaylistMenu.h"
#include "PlaylistPresentation.h"
#include "PlaylistServices.h"
#include "PreferencesError.h"
#include "ProfileManager.h"

#include <QPointer>
#include <QSet>

namespace {

// Runs on by itself; its error is dropped, as the menu shows nothing.
QCoro::Task<> changeFavorite(ProfileManager* profileManager, bool add, const QString& id)
{
    const QPointer<ProfileManager> profile(profileManager);
    // The coroutine can outlive the string behind this reference, for instance the local item in
    // triggerRowAction, so it takes its own copy before it first suspends.
    const QString vistrelId = id;
    try {
        QCoro::Task<> change = add ? profile->addFavorite(vistrelId) : profile->removeFavorite(vistrelId);
        co_await change;
    } catch (const std::exception&) {
    }
}

} // namespace

PlaylistDetailModel::PlaylistDetailModel(QObject* parent)
    : QObject(parent), playControl_([this] { return playlist_; })
{
}

PlaylistDetailModel::~PlaylistDetailModel()
{
    keyHandler_.remove();
}

void PlaylistDetailModel::setPlaylistId(const QString& id)
{
    const QUuid uuid = QUuid::fromString(id);
    // Without the subscription_ test, a first call with text that parses to the null id would
    // equal the initial playlistId_ and return before anything was subscribed.
    if (uuid == playlistId_ && subscription_) {
        return;
    }
    playlistId_ = uuid;
    emit playlistIdChanged();
    // The old connection goes first; otherwise a second id would leave sync running twice for each
    // published list.
    disconnect(subscription_);
    if (PlaylistManager* manager = PlaylistServices::shared().playlistManager) {
        subscription_ =
            connect(manager, &PlaylistManager::allPlaylistsChanged, this, &PlaylistDetailModel::sync);
        sync(manager->allPlaylists());
    }
}

void PlaylistDetailModel::sync(const QList<Playlist>& all)
{
    std::optional<Playlist> found;
    for (const Playlist& playlist : all) {
        if (playlist.id == playlistId_) {
            found = playlist;
            break;
        }
    }
    // Both URLs are worked out before playlist_ is overwritten, as the old one comes from it. The
    // header reloads when they differ or when none has been set yet; a change that keeps the
    // artwork URL leaves a header already set untouched.
    const std::optional<QUrl> before =
        playlist_ ? PlaylistPresentation::artworkUrl(*playlist_) : std::nullopt;
    const std::optional<QUrl> after = found ? PlaylistPresentation::artworkUrl(*found) : std::nullopt;
    playlist_ = found;
    if (found && (before != after || !headerImageUrl_)) {
        loadHeaderImage(*found);
    }
    // The rows are replaced before the signals, so handlers read the new list. selectedRow looks
    // its key up in these rows, so its index may change or become -1 without a call to select.
    rows_.setItems(found ? found->items : QList<PlaylistItem>());
    emit playlistChanged();
    emit selectionChanged();
}

void PlaylistDetailModel::loadHeaderImage(const Playlist& playlist)
{
    const std::optional<QUrl> url = PlaylistPresentation::artworkUrl(playlist);
    if (!url) {
        if (headerImageUrl_) {
            setHeaderImage(std::nullopt, false);
        }
        return;
    }
    const QUrl shown = PlaylistPresentation::localOnly(*url);
    if (headerImageUrl_ != shown) {
        // The cross-fade needs a non-empty image before: going from no URL or an empty one to
        // a.png sets animated to false, going on to b.png sets it to true.
        setHeaderImage(shown, headerImageUrl_.has_value() && !headerImageUrl_->isEmpty());
    }
}

void PlaylistDetailModel::setHeaderImage(const std::optional<QUrl>& url, bool animated)
{
    if (headerAnimated_ != animated) {
        headerAnimated_ = animated;
        emit headerAnimatedChanged();
    }
    headerImageUrl_ = url;
    emit headerImageChanged();
}

QString PlaylistDetailModel::countText() const
{
    return PlaylistPresentation::itemCountText(playlist_ ? playlist_->items.size() : 0);
}

bool PlaylistDetailModel::isFavorites() const
{
    return playlist_ && PlaylistPresentation::isFavorites(*playlist_);
}

QString PlaylistDetailModel::deleteMessage() const
{
    return PlaylistMenu::deleteMessage(name());
}

QVariantList PlaylistDetailModel::actions() const
{
    return hasToolbar() ? PlaylistMenu::playlistActions(isFavorite(), QStringLiteral("Delete Playlist"))
                        : QVariantList();
}

void PlaylistDetailModel::toggleFavorite()
{
    if (PlaylistManager* manager = PlaylistServices::shared().playlistManager; manager && playlist_) {
        manager->setFavorite(!playlist_->isFavorite, *playlist_);
    }
}

void PlaylistDetailModel::duplicate()
{
    if (PlaylistManager* manager = PlaylistServices::shared().playlistManager; manager && playlist_) {
        manager->duplicate(*playlist_);
    }
}

void PlaylistDetailModel::confirmDelete()
{
    PlaylistServices& services = PlaylistServices::shared();
    if (!services.playlistManager || !playlist_) {
        return;
    }
    services.playlistManager->delete_(*playlist_);
    if (services.leavePage) {
        services.leavePage();
    }
}

// The key is stored both here and in rows_: this copy answers selectedRow, the other draws the
// highlight.
void PlaylistDetailModel::select(int row)
{
    if (row < 0 || row >= rows_.rowCount()) {
        return;
    }
    selected_ = rows_.key(row);
    rows_.setSelected(selected_);
    emit selectionChanged();
}

// Moves the selection by delta and clamps it to the list. With 5 rows, +1 from row 4 gives 5,
// clamped to 4, so it beeps and stays. With no selection current is -1: +1 gives 0 and -1 gives
// -2, and both select row 0.
void PlaylistDetailModel::navigate(int delta)
{
    const int count = rows_.rowCount();
    if (count == 0) {
        return;
    }
    const int current = selectedRow();
    int target = current + delta;
    const auto beep = [] {
        if (const auto& sound = PlaylistServices::shared().alertSound) {
            sound->play();
        }
    };
    if (target < 0) {
        if (current == 0) {
            beep();
            return;
        }
        target = 0;
    } else {
        target = std::min(target, count - 1);
        if (current != -1 && target == current) {
            beep();
            return;
        }
    }
    select(target);
    emit scrollToRowRequested(target);
}

void PlaylistDetailModel::removeRow(int row)
{
    PlaylistManager* manager = PlaylistServices::shared().playlistManager;
    if (!manager || !playlist_ || isFavorites() || row < 0 || row >= rows_.rowCount()) {
        return;
    }
    manager->removeItem(rows_.items().at(row), *playlist_);
}

void PlaylistDetailModel::listAppeared()
{
    keyHandler_.install();
    keyHandler_.onNavigate = [this](int delta) { navigate(delta); };
}

void PlaylistDetailModel::listDisappeared()
{
    keyHandler_.remove();
}

// With two other playlists the submenu holds both, a separator and New Playlist…; with none it
// holds just New Playlist…, without a separator. Each target carries its id as the argument, which
// triggerRowAction parses back.
QVariantList PlaylistDetailModel::rowMenu(int row) const
{
    PlaylistServices& services = PlaylistServices::shared();
    if (!playlist_ || row < 0 || row >= rows_.rowCount() || !services.playlistManager) {
        return {};
    }
    const QString& vistrelId = rows_.items().at(row).vistrelId;
    const bool favorite = services.profileManager && services.profileManager->isFavorite(vistrelId);
    QVariantList targets;
    for (const Playlist& other : services.playlistManager->playlists()) {
        if (other.id != playlist_->id) {
            targets << PlaylistMenu::entry(other.name, QStringLiteral("addToPlaylist"),
                                           other.id.toString(QUuid::WithoutBraces));
        }
    }
    if (!targets.isEmpty()) {
        targets << PlaylistMenu::separator();
    }
    targets << PlaylistMenu::entry(QStringLiteral("New Playlist…"), QStringLiteral("newPlaylist"));
    QVariantList entries{
        favorite ? PlaylistMenu::entry(QStringLiteral("Undo Favorite"), QStringLiteral("removeFavorite"))
                 : PlaylistMenu::entry(QStringLiteral("Favorite"), QStringLiteral("addFavorite")),
        PlaylistMenu::separator(),
        PlaylistMenu::submenu(QStringLiteral("Add to Playlist"), targets),
    };
    if (!isFavorites()) {
        entries << PlaylistMenu::separator()
                << PlaylistMenu::entry(QStringLiteral("Remove from Playlist"), QStringLiteral("remove"), {},
                                       true);
    }
    return entries;
}

void PlaylistDetailModel::triggerRowAction(int row, const QString& action, const QString& argument)
{
    PlaylistServices& services = PlaylistServices::shared();
    if (!playlist_ || row < 0 || row >= rows_.rowCount() || !services.playlistManager) {
        return;
    }
    // A copy, because the manager calls below may publish a new list, and sync would then replace
    // the rows this item is read from.
    const PlaylistItem item = rows_.items().at(row);
    if (action == QLatin1String("addFavorite") || action == QLatin1String("removeFavorite")) {
        // What the entry read decides, whatever the favourites became since the menu was built.
        if (services.profileManager) {
            changeFavorite(services.profileManager, action == QLatin1String("addFavorite"), item.vistrelId);
        }
    } else if (action == QLatin1String("addToPlaylist")) {
        const QUuid target = QUuid::fromString(argument);
        // The id is looked up afresh, since the target may have gone while the menu was open; then
        // nothing matches and nothing happens.
        for (const Playlist& other : services.playlistManager->playlists()) {
            if (other.id == target) {
                try {
                    services.playlistManager->addItem(item, other);
                } catch (const PreferencesError&) {
                    // Shown by the services as the manager announced it.
                }
                break;
            }
        }
    } else if (action == QLatin1String("newPlaylist")) {
        addToNewPlaylist(item);
    } else if (action == QLatin1String("remove")) {
        removeRow(row);
    }
}

// Taken names Playlist and Playlist 2 give Playlist 1: the counter stops at the first gap. The
// taken names are finite, so the loop ends.
QString PlaylistDetailModel::newPlaylistName(const QStringList& taken)
{
    const QSet<QString> names(taken.begin(), taken.end());
    QString candidate = QStringLiteral("Playlist");
    for (int counter = 1; names.contains(candidate); ++counter) {
        candidate = QStringLiteral("Playlist ") + QString::number(counter);
    }
    return candidate;
}

void PlaylistDetailModel::addToNewPlaylist(const PlaylistItem& item)
{
    PlaylistServices& services = PlaylistServices::shared();
    // The reference relies on triggerRowAction having checked the manager for null; a new caller
    // must do the same.
    PlaylistManager& manager = *services.playlistManager;
    QStringList taken;
    for (const Playlist& playlist : manager.playlists()) {
        taken << playlist.name;
    }
    Playlist created;
    try {
        // A PreferencesError from either call leaves by the catch, so the new page opens only once
        // the item was added.
        created = manager.create(newPlaylistName(taken));
        manager.addItem(item, created);
    } catch (const PreferencesError&) {
        return; // shown by the services as the manager announced it
    }
    if (services.openPlaylist) {
        services.openPlaylist(created.id);
    }
}

void PlaylistDetailModel::beginDrag(int row)
{
    if (row >= 0 && row < rows_.rowCount()) {
        dragging_ = rows_.key(row);
    }
}

void PlaylistDetailModel::endDrag()
{
    dragging_.reset();
    setDropTarget(std::nullopt);
}

void PlaylistDetailModel::setDropTarget(const std::optional<PlaylistRowKey>& key)
{
    dropTarget_ = key;
    rows_.setDropTarget(key);
}

void PlaylistDetailModel::dragEntered(int row)
{
    if (row >= 0 && row < rows_.rowCount()) {
        setDropTarget(rows_.key(row));
    }
}

void PlaylistDetailModel::dragExited(int)
{
    setDropTarget(std::nullopt);
}

// A refused drop returns false and leaves the drag state for endDrag to clear; an accepted one
// clears it itself.
bool PlaylistDetailModel::drop(int row, const QString& text)
{
    PlaylistManager* manager = PlaylistServices::shared().playlistManager;
    if (!dragging_ || text != dragging_->vistrelId || !manager || !playlist_ || row < 0 ||
        row >= rows_.rowCount()) {
        return false;
    }
    const int from = rows_.row(*dragging_);
    const int to = row;
    if (from < 0 || from == to) {
        return false;
    }
    // Moving down passes the position after the target, moving up the target itself: row 1 dropped
    // on row 3 passes 4, row 3 dropped on row 1 passes 1.
    manager->moveItems(playlist_->id, {from}, from < to ? to + 1 : to);
    dragging_.reset();
    setDropTarget(std::nullopt);
    return true;
}
