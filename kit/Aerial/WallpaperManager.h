#pragma once

#include "AerialEnvironment.h"

#include <QDateTime>
#include <QMap>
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

    // Entry shapes, exposed for the configuration checks that read them back.
    QVariantMap aerialEntry(const QString& aerialID, const QDateTime& timestamp) const;
    QVariantMap defaultDesktopEntry(const QDateTime& timestamp) const;
    static QVariantMap emptyDefaultRoot();
    static QVariant aerialChoice(const QString& aerialID);

private:
    void writeTail(const QVariantMap& root, bool isReset);
    void keepUserChoice();
    QVariant keptOrDefault(const QVariant& current, const QDateTime& timestamp) const;

    AerialEnvironment environment_;
    std::optional<QString> storePathOverride_;
};
