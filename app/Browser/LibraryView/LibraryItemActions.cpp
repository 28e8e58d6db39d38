#include "LibraryItemActions.h"

#include "AppLogger.h"
#include "Bundle.h"
#include "CatalogManager.h"
#include "CloudKitManager.h"
#include "Error.h"
#include "Library.h"
#include "LibraryPageModel.h"
#include "PlayerManager.h"
#include "PlaylistManager.h"
#include "PreferencesError.h"
#include "ProfileManager.h"
#include "SimpleError.h"
#include "UserAlerts.h"
#include "Vistrel.h"

namespace {

QVariantMap entry(const QString& kind, const QString& title = {}, const QString& action = {},
                  const QString& argument = {}, const QVariantList& entries = {})
{
    return {{QStringLiteral("kind"), kind},         {QStringLiteral("title"), title},
            {QStringLiteral("action"), action},     {QStringLiteral("argument"), argument},
            {QStringLiteral("entries"), entries}};
}

QString describe(const std::exception& error)
{
    const auto* described = dynamic_cast<const Error*>(&error);
    return described ? described->localizedDescription() : QString::fromUtf8(error.what());
}

} // namespace

LibraryItemActions::LibraryItemActions(const LibraryServices& services, LibraryPageModel& page, QObject* parent)
    : QObject(parent), services_(services), page_(page)
{
}

QList<Vistrel*> LibraryItemActions::multiSelection(const LibraryItem& item) const
{
    const QSet<QString>& selected = page_.selectionState()->selectedIds();
    if (selected.size() < 2 || !selected.contains(item.id())) {
        return {};
    }
    QList<Vistrel*> vistrels;
    for (const LibraryItem& listed : page_.viewModel()->items()) {
        if (listed.isLocal() && selected.contains(listed.id())) {
            vistrels.append(listed.vistrel());
        }
    }
    return vistrels;
}

QVariantList LibraryItemActions::playlistEntries() const
{
    QVariantList entries;
    if (services_.playlistManager) {
        for (const Playlist& playlist : services_.playlistManager->playlists()) {
            entries.append(entry(QStringLiteral("action"), playlist.name, QStringLiteral("playlist"),
                                 playlist.id.toString(QUuid::WithoutBraces)));
        }
    }
    if (!entries.isEmpty()) {
        entries.append(entry(QStringLiteral("divider")));
    }
    entries.append(entry(QStringLiteral("action"), QStringLiteral("New Playlist…"), QStringLiteral("newPlaylist")));
    return entries;
}

QVariantList LibraryItemActions::menu(int gridRow) const
{
    const std::optional<LibraryItem> item = page_.itemAtGridRow(gridRow);
    if (!item) {
        return {};
    }
    const QList<Vistrel*> selection = multiSelection(*item);
    const QString addToPlaylist = QStringLiteral("Add to Playlist");
    if (!selection.isEmpty()) {
        return {entry(QStringLiteral("submenu"), addToPlaylist, {}, {}, playlistEntries()),
                entry(QStringLiteral("divider")),
                entry(QStringLiteral("action"), QStringLiteral("Delete %1 Vistrels…").arg(selection.size()),
                      QStringLiteral("deleteSelected"))};
    }
    const bool favorite = services_.profileManager && services_.profileManager->isFavorite(item->id());
    QVariantList entries{entry(QStringLiteral("action"), favorite ? QStringLiteral("Undo Favorite")
                                                                  : QStringLiteral("Favorite"),
                               QStringLiteral("favorite"))};
    if (item->isLocal()) {
        entries << entry(QStringLiteral("divider"))
                << entry(QStringLiteral("action"), QStringLiteral("Publish to Community"), QStringLiteral("publish"))
                << entry(QStringLiteral("divider"))
                << entry(QStringLiteral("submenu"), addToPlaylist, {}, {}, playlistEntries())
                << entry(QStringLiteral("divider"))
                << entry(QStringLiteral("action"), QStringLiteral("Delete"), QStringLiteral("delete"));
    }
    return entries;
}

void LibraryItemActions::trigger(int gridRow, const QString& action, const QString& argument)
{
    const std::optional<LibraryItem> item = page_.itemAtGridRow(gridRow);
    if (!item) {
        return;
    }
    const QString id = item->id();
    QList<Vistrel*> vistrels = multiSelection(*item);
    if (vistrels.isEmpty() && item->isLocal()) {
        vistrels = {item->vistrel()};
    }
    if (action == QStringLiteral("favorite")) {
        toggleFavorite(services_.profileManager, id);
    } else if (action == QStringLiteral("publish") && item->isLocal()) {
        publish(id);
    } else if (action == QStringLiteral("playlist")) {
        addToPlaylist(vistrels, QUuid(argument));
    } else if (action == QStringLiteral("newPlaylist")) {
        addToNewPlaylist(vistrels);
    } else if (action == QStringLiteral("delete") && item->isLocal()) {
        deleteItem(id);
    } else if (action == QStringLiteral("deleteSelected")) {
        deleteMultiSelected();
    }
}

QString LibraryItemActions::newPlaylistName(const QStringList& existing)
{
    const QSet<QString> names(existing.begin(), existing.end());
    QString name = QStringLiteral("Playlist");
    for (int counter = 1; names.contains(name); ++counter) {
        name = QStringLiteral("Playlist ") + QString::number(counter);
    }
    return name;
}

PlaylistItem LibraryItemActions::playlistItem(Vistrel& vistrel) const
{
    PlaylistItem item = services_.library->makePlaylistItem(vistrel);
    item.title = vistrel.title().value_or(item.vistrelId);
    item.appVersion = vistrel.appVersion().value_or(Bundle::main().info().version.value_or(QStringLiteral("1.0")));
    item.duration.reset();
    return item;
}

QCoro::Task<> LibraryItemActions::toggleFavorite(ProfileManager* profiles, const QString& id)
{
    const QString vistrelId = id;
    if (!profiles) {
        co_return;
    }
    try {
        QCoro::Task<> toggle = profiles->toggleFavorite(vistrelId);
        co_await toggle;
    } catch (const std::exception&) {
        // A favourite that could not be changed stays as it was; the heart shows which.
    }
}

QCoro::Task<> LibraryItemActions::publish(const QString& id)
{
    const QString vistrelId = id;
    if (!services_.cloud) {
        co_return;
    }
    QCoro::Task<> check = services_.cloud->checkAvailability(3);
    co_await check;
    if (!services_.cloud->isAvailable()) {
        if (services_.alerts) {
            QCoro::Task<> alert = CatalogManager::showSignInAlert(*services_.alerts);
            co_await alert;
        }
        co_return;
    }
    if (services_.publish) {
        services_.publish(vistrelId);
    }
}

void LibraryItemActions::addToPlaylist(const QList<Vistrel*>& vistrels, const QUuid& playlistId)
{
    if (!services_.playlistManager || !services_.library) {
        return;
    }
    for (const Playlist& playlist : services_.playlistManager->playlists()) {
        if (playlist.id == playlistId) {
            const Playlist target = playlist;
            try {
                for (Vistrel* vistrel : vistrels) {
                    services_.playlistManager->addItem(playlistItem(*vistrel), target);
                }
            } catch (const PreferencesError&) {
                // Shown by the services as the manager announced it; the rest is not added.
            }
            return;
        }
    }
}

void LibraryItemActions::addToNewPlaylist(const QList<Vistrel*>& vistrels)
{
    if (!services_.playlistManager) {
        return;
    }
    QStringList names;
    for (const Playlist& playlist : services_.playlistManager->playlists()) {
        names.append(playlist.name);
    }
    QUuid created;
    try {
        created = services_.playlistManager->create(newPlaylistName(names)).id;
    } catch (const PreferencesError&) {
        return; // shown by the services as the manager announced it
    }
    addToPlaylist(vistrels, created);
    if (services_.showPlaylist) {
        services_.showPlaylist(created);
    }
}

QCoro::Task<bool> LibraryItemActions::confirmDeletion(const qsizetype& count)
{
    const qsizetype many = count;
    if (!services_.alerts) {
        co_return false;
    }
    const QString message = QStringLiteral("Delete ") + QString::number(many) + QStringLiteral(" Vistrel") +
                            (many == 1 ? QString() : QStringLiteral("s")) + QLatin1Char('?');
    QCoro::Task<int> ask = services_.alerts->showAlert(UserAlerts::Style::warning, message,
                                                      QStringLiteral("This action cannot be undone."),
                                                      {QStringLiteral("Delete"), QStringLiteral("Cancel")});
    const int answer = co_await ask;
    co_return answer == 0;
}

QCoro::Task<> LibraryItemActions::showError(const QString& id, const std::exception& error, const QString& context)
{
    const QString text = describe(error);
    AppLogger::error(context + id + QStringLiteral(": ") + text);
    if (services_.alerts) {
        QCoro::Task<> shown = services_.alerts->showError(text);
        co_await shown;
    }
}

QCoro::Task<> LibraryItemActions::deleteStored(const QString& id, const QString& failureContext)
{
    const QString vistrelId = id;
    const QString context = failureContext;
    std::optional<SimpleError> failure;
    try {
        Vistrel* vistrel = services_.library->fetchVistrel(vistrelId);
        if (!vistrel) {
            throw SimpleError(QStringLiteral("Unable to get Vistrel with id ") + vistrelId);
        }
        // The row goes before the files, in the library's one transaction.
        services_.library->deleteVistrel(*vistrel);
    } catch (const std::exception& error) {
        failure = SimpleError(describe(error));
    }
    if (failure) {
        QCoro::Task<> shown = showError(vistrelId, *failure, context);
        co_await shown;
        co_return;
    }
    if (services_.removeFromProfileLibrary) {
        QCoro::Task<> removal = services_.removeFromProfileLibrary(vistrelId);
        co_await removal;
    }
    if (services_.playerManager) {
        services_.playerManager->removeItem(vistrelId);
    }
}

QCoro::Task<> LibraryItemActions::deleteItem(const QString& id)
{
    const QString vistrelId = id;
    // A created vistrel's only copy goes with it: the single delete asks as the multiple one does.
    QCoro::Task<bool> confirm = confirmDeletion(1);
    if (!(co_await confirm) || !services_.library) {
        co_return;
    }
    QCoro::Task<> deletion = deleteStored(vistrelId, QStringLiteral("Failed to delete library item "));
    co_await deletion;
}

QCoro::Task<> LibraryItemActions::deleteMultiSelected()
{
    QStringList ids;
    const QSet<QString> selected = page_.selectionState()->selectedIds();
    for (const LibraryItem& item : page_.filteredItems()) {
        if (item.isLocal() && selected.contains(item.id())) {
            ids.append(item.id());
        }
    }
    if (ids.isEmpty() || !services_.library) {
        co_return;
    }
    QCoro::Task<bool> confirm = confirmDeletion(ids.size());
    if (!(co_await confirm)) {
        co_return;
    }
    page_.selectionState()->clear();
    for (const QString& id : ids) {
        QCoro::Task<> deletion = deleteStored(id, QStringLiteral("Failed to delete selected library item "));
        co_await deletion;
    }
}
