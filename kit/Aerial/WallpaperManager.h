#pragma once

#include "AerialEnvironment.h"
#include "WallpaperConfigurationSnapshot.h"
#include "WallpaperExternalChangeClassification.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QUrl>
#include <QVariantMap>
#include <optional>

// The one writer of the system wallpaper store "Index.plist": per display, for everything at once, or
// back to the defaults. Before its first write it keeps the user's own store, and a reset restores it.
class WallpaperManager {
public:
    explicit WallpaperManager(AerialEnvironment environment = {},
                              std::optional<QString> storePathOverride = std::nullopt);
    virtual ~WallpaperManager() = default;

    virtual QString storePath() const;
    virtual QUrl storeURL() const;
    virtual QUrl storeDirectoryURL() const;
    // The copy of the user's own store, kept before the first write replaced it.
    QString userChoicePath() const;

    virtual void setWallpaperForAllSpacesAndDisplays(const QString& aerialID);
    virtual void setWallpapersForDisplays(const QMap<QString, QString>& aerialIDsByDisplay);
    virtual void restartWallpaperAgent();
    virtual void resetToDefaults();

    // Reading side; never throws. An expected map goes from display UUID to aerial identifier.
    bool isConfiguredForAerials(const QMap<QString, QString>& expected) const;
    WallpaperConfigurationSnapshot configurationSnapshot() const;
    WallpaperExternalChangeClassification
    classifyExternalChange(const QMap<QString, QString>& screenWallpapers,
                           const QSet<QString>& knownVistrelIDs, const QSet<QString>& validManifestIDs,
                           bool playbackActive, bool lockScreenEnabled, bool recentWrite,
                           bool ambiguousRepairAttempted) const;
    QString configurationSummary(const QMap<QString, QString>& expected) const;
    QString configurationDetail(const QVariantMap& plist, qint64 dataSize,
                                const QMap<QString, QString>& expected) const;

    // The extraction and decision rules, free of the store; `version27` selects the newer shapes.
    static WallpaperConfigurationSnapshot makeConfigurationSnapshot(const QVariantMap& plist, qint64 dataSize,
                                                                    bool version27);
    static bool configurationMatches(const WallpaperConfigurationSnapshot& snapshot,
                                     const QMap<QString, QString>& expected, bool version27);
    static WallpaperExternalChangeClassification classifyExternalChange(
        const WallpaperConfigurationSnapshot& snapshot, const QMap<QString, QString>& screenWallpapers,
        const QSet<QString>& knownVistrelIDs, const QSet<QString>& validManifestIDs, bool playbackActive,
        bool lockScreenEnabled, bool recentWrite, bool ambiguousRepairAttempted, bool version27);
    static QSet<QString> desktopAerialIDs(const QVariant& entry);
    static QSet<QString> aerialIDs(const QVariant& node);
    static QSet<QString> aerialAssetIDs(const QVariant& content);
    // The asset a choice selects: an aerial provider's choice whose "Configuration" property list names an
    // "assetID"; none for any other choice.
    static std::optional<QString> aerialChoiceAssetID(const QVariantMap& choice);
    static QSet<QString> deepAerialIDs(const QVariant& value);
    static QSet<QString> outsideProviders(const QVariant& value);
    static QSet<QString> nonAerialProviders(const QVariant& choices);

    // Entry shapes, exposed for the configuration checks that read them back.
    QVariantMap aerialEntry(const QString& aerialID, const QDateTime& timestamp) const;
    static QVariantMap defaultDesktopEntry(const QDateTime& timestamp);
    static QVariantMap emptyDefaultRoot();
    static QVariant aerialChoice(const QString& aerialID);

private:
    struct StoreRead {
        bool missing = false;
        std::optional<QString> error; // reading or decoding failed
        QVariantMap root;
        qint64 dataSize = 0;
    };
    StoreRead readStore() const;

    void writeTail(const QVariantMap& root, bool isReset);
    void keepUserChoice();
    QVariant keptOrDefault(const QVariant& current, const QDateTime& timestamp) const;

    AerialEnvironment environment_;
    std::optional<QString> storePathOverride_;
};
