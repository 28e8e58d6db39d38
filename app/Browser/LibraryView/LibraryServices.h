#pragma once

#include "LibrarySection.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QUuid>
#include <QUrl>
#include <functional>

class CatalogManager;
class CloudKitManager;
class Library;
class PlayerManager;
class PlaylistManager;
class ProfileManager;
class UserAlerts;

// What the Library page needs of the application: its services, its two remembered settings and the
// window's navigation. The shell installs one set at start; tests make their own.
struct LibraryServices {
    Library* library = nullptr;
    ProfileManager* profileManager = nullptr;
    CloudKitManager* cloud = nullptr;
    CatalogManager* catalogManager = nullptr;
    PlaylistManager* playlistManager = nullptr;
    PlayerManager* playerManager = nullptr;
    UserAlerts* alerts = nullptr;
    // The view that plays a cloud record's looping preview once given its `recordID`, the shell's; with
    // none, cloud previews show their thumbnail.
    QUrl cloudPreviewPlayer;
    // The shell's download button of a catalog vistrel (properties `services`, `vistrelId`,
    // `catalogVersion`, `style`) and the services it works with; the inspector shows it for a remote
    // favourite. With none, a plain button starts the download.
    QUrl downloadButton;
    QObject* downloadServices = nullptr;
    // The shell's heart of one vistrel (properties `profileManager`, `vistrelId`, `restingColor`), over
    // `profileManager`; with none, the inspector's own heart toggles the favourite.
    QUrl favoriteButton;

    std::function<LibrarySection()> storedSection;
    // The stores answer false (the user told why) when they could not write; the stored value stays.
    std::function<bool(LibrarySection)> storeSection;
    std::function<QHash<QString, QString>()> storedSelectedItemIds;
    std::function<bool(const QHash<QString, QString>&)> storeSelectedItemIds;

    // The window: the Browse page, the inspector's width, the shown route's id, pushed pages.
    std::function<void()> showBrowse;
    std::function<double()> inspectorWidth;
    std::function<void(double)> setInspectorWidth;
    std::function<QString()> currentRouteId;
    std::function<void(const QString& tag)> showSearch;
    std::function<void(const QString& userRecordName)> showUserProfile;
    std::function<void(const QUuid& playlist)> showPlaylist;
    std::function<void(const QString& vistrelId)> publish;
    std::function<QCoro::Task<>(const QString& vistrelId)> removeFromProfileLibrary;
    // The alert sound of a move past an edge.
    std::function<void()> beep;

    static void install(LibraryServices services);
    // The installed set; an empty one before install().
    static const LibraryServices& shared();
};
