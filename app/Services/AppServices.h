#pragma once

#include "Api.h"
#include "Bundle.h"
#include "DataStore.h"
#include "EditorHandOff.h"
#include "FeedbackUploadAttachment.h"
#include "PlaylistItem.h"
#include "VistrelInterest.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

class CatalogManager;
class ClientManager;
class CloudKitManager;
class EditorDialogs;
class Library;
class OnboardingManager;
class PlayerManager;
class PlaylistManager;
class PreviewClipEncoder;
class PreviewManager;
class PublishController;
class Preferences;
class ProfileManager;
class QQmlEngine;
class Router;
class StatusOverlay;
class SubmissionService;
class UserAlerts;
class UserProfileMigration;
class VistrelEditor;
struct VistrelDraft;

// The main application's services, made once in a fixed order and wired together; the window, its
// views and the menu actions reach every service through it. It starts two start-up tasks: one
// installs the default vistrel and plays it when nothing else is set up to play, the other waits for
// the cloud account check and loads the user's cloud data. Main thread.
//
// The onboarding manager is made after the client manager and is reached through the onboarding hooks
// below, which a test may replace; the feedback board, which other parts bring, joins through its hook,
// which does nothing when unset.
class AppServices : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool interestsKnown READ interestsKnown NOTIFY interestsKnownChanged)

public:
    struct Dependencies {
        DataStore::StorageOption storage = DataStore::StorageOption::user();
        Bundle bundle = Bundle::main();
        CloudKitManager* cloud = nullptr;
        UserProfileMigration* migration = nullptr;
        // The main application's standard preferences.
        Preferences* standard = nullptr;
        PlayerManager* playerManager = nullptr;
        UserAlerts* alerts = nullptr;
        bool startsCatalogSynchronization = true;
        // Whether the default vistrel waits for the main window's first frame (windowDrawn()), at
        // most firstFrameWaitMillis, so that its first-run installation does not hold the window back.
        bool waitsForFirstFrame = false;
        // What the editor asks through the window (none: it asks nothing), and whether its preview
        // stays still (headless tests).
        EditorDialogs* editorDialogs = nullptr;
        bool editorDisablesPlayback = false;
        // Nothing: the wallpaper client is not supervised (tests).
        std::function<std::unique_ptr<ClientManager>()> makeClientManager;
        // The shared playlist manager; nothing: playlists are not followed (tests).
        PlaylistManager* playlistManager = nullptr;
    };

    // The shared cloud manager, preferences and player manager, the toolkit's alerts, the data root in
    // the user's support folder and the wallpaper client shipped in the main bundle.
    static Dependencies systemDependencies();
    // The one container, made on first use over the system's dependencies.
    static AppServices& shared();

    // Makes every service and starts the start-up tasks. Never fails: a store that cannot be opened is
    // reported and an in-memory store stands in for it.
    explicit AppServices(Dependencies dependencies, QObject* parent = nullptr);
    ~AppServices() override;

    SubmissionService& submissionService() const { return *submissionService_; }
    VistrelEditor& vistrelEditor() const { return *vistrelEditor_; }
    EditorHandOff& editorHandOff() const { return *editorHandOff_; }
    ProfileManager& profileManager() const { return *profileManager_; }
    Library& library() const { return *library_; }
    CatalogManager& catalogManager() const { return *catalogManager_; }
    // The catalog vistrels' preview clips for the cards' hover previews.
    PreviewManager& previewManager() const { return *previewManager_; }
    Router& router() const { return *router_; }
    ClientManager* clientManager() const { return clientManager_.get(); }
    StatusOverlay& statusOverlay() const { return *statusOverlay_; }
    PlaylistManager* playlistManager() const { return playlistManager_; }
    PublishController& publishController() const { return *publishController_; }
    PlayerManager& playerManager() const { return playerManager_; }
    CloudKitManager& cloud() const { return cloud_; }
    UserProfileMigration& migration() const { return migration_; }
    UserAlerts& alerts() const { return alerts_; }
    Preferences& standard() const { return standard_; }
    // The main bundle the services were made for (its resources, its daemon).
    const Bundle& bundle() const { return bundle_; }
    OnboardingManager& onboardingManager() const { return *onboardingManager_; }
    // The start-up task has settled the user's interests (the stored set without an account, the
    // profile's after it loaded) and evaluated the onboarding with them; editors of the interests wait
    // for it, so an edit never starts from a set that is not yet known.
    bool interestsKnown() const { return interestsKnown_; }

    // Where the onboarding manager decides from the interests whether onboarding shows.
    void setOnboardingEvaluation(std::function<void(const QSet<VistrelInterest>&)> evaluate);
    // Where the onboarding manager records that onboarding is done.
    void setOnboardingCompletion(std::function<void()> complete);
    // The onboarding's end: the manager's completion at once, then the profile's interests saved and
    // synchronised.
    void completeOnboarding();
    // Where the feedback board takes the signed-in user's record name.
    void setFeedbackUserIdentifier(std::function<void(const QString&)> assign);
    // The wallpaper diagnostics archive that a problem report carries: the feedback board's automatic
    // attachment. Nothing when it cannot be made (logged).
    QCoro::Task<std::optional<FeedbackUploadAttachment>> makeDiagnosticsAttachment() const;

    static constexpr int firstFrameWaitMillis = 2000;
    // The main window has drawn its first frame.
    void windowDrawn();

    // The images the views load through the engine: the catalog thumbnails.
    void installImageProviders(QQmlEngine& engine);

    // False (logged and shown) when the interests cannot be stored; nothing is taken then.
    bool saveInterests(const QSet<VistrelInterest>& interests);
    QCoro::Task<> syncInterestsIfNeeded();
    void seedBundledDefaultVistrelLocally();
    void startBundledDefaultVistrelIfNeeded();
    bool hasPlayableCurrentItem();
    bool isPlayable(const PlaylistItem& item);
    QCoro::Task<> seedDefaultVistrelInProfile();
    QCoro::Task<bool> defaultVistrelExistsInCurrentCloudKitEnvironment();
    QCoro::Task<> processPendingProfileLibraryRemovals();
    QCoro::Task<> removeVistrelFromProfileLibrary(QString vistrelID);
    QCoro::Task<> checkForNotices(Api api, QString productId, QString appVersion);

    bool defaultVistrelTaskFinished() const { return defaultVistrelTaskFinished_; }
    bool userDataTaskFinished() const { return userDataTaskFinished_; }

signals:
    void firstFrameDrawn();
    void defaultVistrelTaskDone();
    void userDataTaskDone();
    void interestsKnownChanged();

private:
    static std::unique_ptr<DataStore> openDataStore(const Dependencies& dependencies, UserAlerts& alerts);
    // Task A: one yield, then the default vistrel.
    QCoro::Task<> runDefaultVistrelTask();
    // Task B: the account check, then the user's cloud data.
    QCoro::Task<> runUserDataTask();
    void evaluateOnboarding(const QSet<VistrelInterest>& interests) const;
    // The start-up evaluation, after which the interests are known.
    void evaluateKnownInterests();
    // The editor's side of the library, publishing and the status toast.
    EditorHandOff::Dependencies editorHandOffDependencies();
    void showEditorStatus(const EditorHandOff::Status& status);
    void updateEditorProgress(float progress);

    CloudKitManager& cloud_;
    UserProfileMigration& migration_;
    Preferences& standard_;
    PlayerManager& playerManager_;
    UserAlerts& alerts_;
    Bundle bundle_;
    std::unique_ptr<SubmissionService> submissionService_;
    std::unique_ptr<VistrelEditor> vistrelEditor_;
    std::unique_ptr<EditorHandOff> editorHandOff_;
    std::unique_ptr<StatusOverlay> statusOverlay_;
    std::unique_ptr<DataStore> dataStore_;
    std::unique_ptr<ProfileManager> profileManager_;
    std::unique_ptr<Library> library_;
    std::unique_ptr<CatalogManager> catalogManager_;
    std::unique_ptr<PreviewManager> previewManager_;
    std::unique_ptr<Router> router_;
    std::unique_ptr<ClientManager> clientManager_;
    std::unique_ptr<OnboardingManager> onboardingManager_;
    PlaylistManager* playlistManager_ = nullptr;
    std::unique_ptr<PreviewClipEncoder> clipEncoder_;
    std::unique_ptr<PublishController> publishController_;
    std::function<void(const QSet<VistrelInterest>&)> evaluateOnboarding_;
    std::function<void(const QString&)> assignFeedbackUserIdentifier_;
    std::function<void()> completeOnboarding_;
    bool waitsForFirstFrame_ = false;
    bool firstFrameDrawn_ = false;
    bool defaultVistrelTaskFinished_ = false;
    bool userDataTaskFinished_ = false;
    bool interestsKnown_ = false;
};
