#pragma once

#include "CatalogTest.h"
#include "LibraryServices.h"
#include "ManualScreenProvider.h"
#include "PlayerManager.h"
#include "PlaylistManager.h"
#include "SharedSettings.h"

#include <QSemaphore>
#include <QStringList>
#include <atomic>
#include <memory>

class Vistrel;
class VistrelRecord;

// The Library page's services over a store, an embedded cloud, playlists and players in the test's
// folder: the remembered settings in memory (kept across the page models a test makes, as across
// launches), the window's navigation and the alert sound recorded.
class LibraryTest : public CatalogTest {
public:
    LibraryTest();
    ~LibraryTest() override;

    // A stored vistrel inserted `minutesAgo` before a fixed moment.
    Vistrel& addLocal(const QString& id, const QString& title, int minutesAgo, qint64 width = 1920,
                      qint64 height = 1080);
    // A published record in the cloud that is not stored here.
    VistrelRecord addRemote(const QString& id, const QString& title);
    void favorite(const QStringList& ids);
    // Holds every cloud call from now on until release().
    void holdCloud();
    // Holds only the next batch fetch until release().
    void holdNextCloudCall();
    void release();
    // How many lists the Library's view models have published, by their log lines.
    int publishedLists() const;
    // Runs the event loop until `done` holds.
    static void waitUntil(const std::function<bool()>& done);

    Preferences suite_{SharedSettings::suiteName()};
    ManualScreenProvider screens_;
    PlayerManager player_{suite_, screens_};
    PlaylistManager playlists_{suite_, player_, path(QStringLiteral("artwork"))};
    LibraryServices services_;
    std::optional<LibrarySection> storedSection_;
    QHash<QString, QString> storedIds_;
    // The section and selection stores cannot write.
    bool refusesStores_ = false;
    int beeps_ = 0;
    QStringList routes_;
    double inspectorWidth_ = 0;

private:
    QSemaphore gate_;
    bool released_ = true;
    enum Hold { none, every, next };
    void hold(Hold hold);

    std::shared_ptr<std::atomic<int>> holding_ = std::make_shared<std::atomic<int>>(none);
};
