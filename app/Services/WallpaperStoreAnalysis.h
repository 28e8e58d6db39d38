#pragma once

#include "AerialJSONValue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <optional>

// The analyses of one wallpaper folder's aerial manifest ("entries.json") and wallpaper store
// ("Index.plist") for the diagnostics archive. They only read, and never throw: a file that cannot be
// read, parsed or is not a dictionary gives its section's failure record; anything else malformed
// counts as missing.
class WallpaperStoreAnalysis {
public:
    WallpaperStoreAnalysis() = delete;

    static QJsonObject manifestAnalysis(const QString& manifestPath);
    static QJsonObject indexAnalysis(const QString& indexPath);
    static QJsonObject consistencyReport(const QString& manifestPath, const QString& indexPath);

    // The asset ids of an entry's aerial choices.
    static QSet<QString> aerialAssetIDs(const QVariantMap& entry);
    // Facts of a wallpaper entry; nothing stands for a missing key.
    static QJsonObject wallpaperEntryFacts(const std::optional<QVariant>& entry);
    static QJsonObject spaceFacts(const QVariant& space);
    // The facts of each entry, under its key.
    static QJsonObject entryFactsByKey(const QVariantMap& entries);
    // Every aerial choice of the store that names an asset, with where it stands, in walk order.
    static QJsonArray aerialChoiceReferences(const QVariantMap& store);
    static QJsonObject consistencyAssetFacts(const AerialJSONValue& asset, bool selected);
};
