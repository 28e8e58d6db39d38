#include "WallpaperStoreAnalysis.h"

#include "AerialConstants.h"
#include "Error.h"
#include "PropertyList.h"
#include "WallpaperDiagnosticFacts.h"
#include "WallpaperManager.h"

#include <QDateTime>
#include <QStringList>
#include <algorithm>

namespace {

const QString videoURLKey = QStringLiteral("url-4K-SDR-240FPS");

// A section's failure: the manifest and index sections say "decodeStatus", the consistency one "status".
class SectionFailure {
public:
    explicit SectionFailure(QString message) : message(std::move(message)) {}
    QString message;
};

QJsonObject failure(const QString& statusKey, const QString& message)
{
    return {{statusKey, QStringLiteral("failed")}, {QStringLiteral("error"), message}};
}

QByteArray readFile(const QString& path)
{
    try {
        return WallpaperDiagnosticFacts::readRegularFile(path);
    } catch (const Error& error) {
        throw SectionFailure(error.localizedDescription());
    }
}

AerialJSONValue decodeManifest(const QString& path, const QString& notDictionary)
{
    const QByteArray data = readFile(path);
    AerialJSONValue root;
    try {
        root = AerialJSONValue::parse(data);
    } catch (const Error& error) {
        throw SectionFailure(error.localizedDescription());
    }
    if (!root.isObject()) {
        throw SectionFailure(notDictionary);
    }
    return root;
}

QVariantMap decodeStore(const QString& path, const QString& notDictionary)
{
    const QByteArray data = readFile(path);
    QVariant root;
    try {
        root = PropertyList::fromData(data, nullptr, WallpaperDiagnosticFacts::maximumFileSize);
    } catch (const Error& error) {
        throw SectionFailure(error.localizedDescription());
    }
    if (root.typeId() != QMetaType::QVariantMap) {
        throw SectionFailure(notDictionary);
    }
    return root.toMap();
}

// A member that is an array of objects only; anything else counts as empty.
AerialJSONValue::Array objectArray(const AerialJSONValue& root, const QString& key)
{
    const AerialJSONValue* value = root.find(key);
    if (!value || !value->isArray() ||
        !std::all_of(value->elements().cbegin(), value->elements().cend(),
                     [](const AerialJSONValue& element) { return element.isObject(); })) {
        return {};
    }
    return value->elements();
}

bool isProductAsset(const AerialJSONValue& asset)
{
    const AerialJSONValue* categories = asset.find(QStringLiteral("categories"));
    if (!categories || !categories->isArray()) {
        return false;
    }
    bool listed = false;
    for (const AerialJSONValue& category : categories->elements()) {
        if (!category.isString()) {
            return false;
        }
        listed = listed || category.toString() == AerialConstants::productCategoryID;
    }
    return listed;
}

std::optional<QString> stringID(const AerialJSONValue& object)
{
    const AerialJSONValue* id = object.find(QStringLiteral("id"));
    return id && id->isString() ? std::optional<QString>(id->toString()) : std::nullopt;
}

QVariantMap mapOrEmpty(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

std::optional<QVariant> member(const QVariantMap& map, const QString& key)
{
    const auto it = map.constFind(key);
    return it == map.cend() ? std::nullopt : std::optional<QVariant>(*it);
}

// Linked → Content → Choices, when every step has its type and every choice is a dictionary.
QList<QVariantMap> choicesOf(const QVariantMap& entry)
{
    const QVariant linked = entry.value(QStringLiteral("Linked"));
    const QVariant content = mapOrEmpty(linked).value(QStringLiteral("Content"));
    const QVariant choices = mapOrEmpty(content).value(QStringLiteral("Choices"));
    if (linked.typeId() != QMetaType::QVariantMap || content.typeId() != QMetaType::QVariantMap ||
        choices.typeId() != QMetaType::QVariantList) {
        return {};
    }
    QList<QVariantMap> dictionaries;
    for (const QVariant& choice : choices.toList()) {
        if (choice.typeId() != QMetaType::QVariantMap) {
            return {};
        }
        dictionaries.append(choice.toMap());
    }
    return dictionaries;
}

QJsonArray sortedArray(QStringList values)
{
    values.sort();
    values.removeDuplicates();
    return QJsonArray::fromStringList(values);
}

QJsonArray sortedArray(const QSet<QString>& values)
{
    return sortedArray(QStringList(values.cbegin(), values.cend()));
}

// A readable name of a property-list value's type.
QString typeName(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return QStringLiteral("string");
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QStringLiteral("integer");
    case QMetaType::Double:
        return QStringLiteral("real");
    case QMetaType::Bool:
        return QStringLiteral("boolean");
    case QMetaType::QByteArray:
        return QStringLiteral("data");
    case QMetaType::QDateTime:
        return QStringLiteral("date");
    case QMetaType::QVariantList:
        return QStringLiteral("array");
    case QMetaType::QVariantMap:
        return QStringLiteral("dictionary");
    default:
        return QString::fromLatin1(value.typeName());
    }
}

// A short text of a value that is not an entry; data and arrays are only counted, never shown.
QString rendering(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return QStringLiteral("%1 bytes").arg(value.toByteArray().size());
    case QMetaType::QDateTime:
        return WallpaperDiagnosticFacts::internetDateTime(value.toDateTime());
    case QMetaType::QVariantList:
        return QStringLiteral("%1 elements").arg(value.toList().size());
    default:
        return value.toString();
    }
}

void appendReferences(const QVariant& value, const QString& location, QJsonArray& references)
{
    if (value.typeId() != QMetaType::QVariantMap) {
        return;
    }
    const QList<QVariantMap> choices = choicesOf(value.toMap());
    for (qsizetype index = 0; index < choices.size(); ++index) {
        if (const auto assetID = WallpaperManager::aerialChoiceAssetID(choices[index])) {
            references.append(QJsonObject{{QStringLiteral("location"), location},
                                          {QStringLiteral("choiceIndex"), qint64(index)},
                                          {QStringLiteral("assetID"), *assetID}});
        }
    }
}

} // namespace

QJsonObject WallpaperStoreAnalysis::entryFactsByKey(const QVariantMap& entries)
{
    QJsonObject facts;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        facts.insert(it.key(), wallpaperEntryFacts(it.value()));
    }
    return facts;
}

QJsonObject WallpaperStoreAnalysis::manifestAnalysis(const QString& manifestPath)
{
    AerialJSONValue manifest;
    try {
        manifest = decodeManifest(manifestPath, QStringLiteral("Root JSON object is not a dictionary"));
    } catch (const SectionFailure& failed) {
        return failure(QStringLiteral("decodeStatus"), failed.message);
    }
    const AerialJSONValue::Array assets = objectArray(manifest, QStringLiteral("assets"));
    const AerialJSONValue::Array categories = objectArray(manifest, QStringLiteral("categories"));

    QJsonArray productAssets;
    QStringList ids;
    for (const AerialJSONValue& asset : assets) {
        if (isProductAsset(asset)) {
            productAssets.append(WallpaperDiagnosticFacts::manifestAssetFacts(asset));
        }
        if (const auto id = stringID(asset)) {
            ids.append(*id);
        }
    }
    const auto category =
        std::find_if(categories.cbegin(), categories.cend(), [](const AerialJSONValue& entry) {
            return stringID(entry) == AerialConstants::productCategoryID;
        });
    const AerialJSONValue* representativeValue =
        category == categories.cend() ? nullptr : category->find(QStringLiteral("representativeAssetID"));
    const bool hasRepresentative = representativeValue && representativeValue->isString();
    const QString representative = hasRepresentative ? representativeValue->toString() : QString();

    return {{QStringLiteral("decodeStatus"), QStringLiteral("success")},
            {QStringLiteral("assetCount"), qint64(assets.size())},
            {QStringLiteral("categoryCount"), qint64(categories.size())},
            {QStringLiteral("vistrelAssetCount"), qint64(productAssets.size())},
            {QStringLiteral("vistrelCategoryPresent"), category != categories.cend()},
            {QStringLiteral("vistrelRepresentativeAssetID"), representative},
            {QStringLiteral("vistrelRepresentativeAssetExists"),
             hasRepresentative && ids.contains(representative)},
            {QStringLiteral("duplicateAssetIDs"),
             QJsonArray::fromStringList(WallpaperDiagnosticFacts::duplicateValues(ids))},
            {QStringLiteral("vistrelAssets"), productAssets}};
}

QJsonObject WallpaperStoreAnalysis::indexAnalysis(const QString& indexPath)
{
    QVariantMap store;
    try {
        store = decodeStore(indexPath, QStringLiteral("Root plist object is not a dictionary"));
    } catch (const SectionFailure& failed) {
        return failure(QStringLiteral("decodeStatus"), failed.message);
    }
    const QVariantMap displays = mapOrEmpty(store.value(QStringLiteral("Displays")));
    const QVariantMap spaces = mapOrEmpty(store.value(QStringLiteral("Spaces")));
    QJsonObject spaceFactsByKey;
    for (auto it = spaces.cbegin(); it != spaces.cend(); ++it) {
        spaceFactsByKey.insert(it.key(), spaceFacts(it.value()));
    }
    return {{QStringLiteral("decodeStatus"), QStringLiteral("success")},
            {QStringLiteral("topLevelKeys"), sortedArray(store.keys())},
            {QStringLiteral("allSpacesAndDisplays"),
             wallpaperEntryFacts(member(store, QStringLiteral("AllSpacesAndDisplays")))},
            {QStringLiteral("systemDefault"),
             wallpaperEntryFacts(member(store, QStringLiteral("SystemDefault")))},
            {QStringLiteral("displayCount"), qint64(displays.size())},
            {QStringLiteral("displays"), entryFactsByKey(displays)},
            {QStringLiteral("spaceCount"), qint64(spaces.size())},
            {QStringLiteral("spaces"), spaceFactsByKey}};
}

QJsonObject WallpaperStoreAnalysis::consistencyReport(const QString& manifestPath, const QString& indexPath)
{
    AerialJSONValue manifest;
    QVariantMap store;
    try {
        manifest =
            decodeManifest(manifestPath, QStringLiteral("Manifest root JSON object is not a dictionary"));
        store = decodeStore(indexPath, QStringLiteral("Index plist root object is not a dictionary"));
    } catch (const SectionFailure& failed) {
        return failure(QStringLiteral("status"), failed.message);
    }

    QMap<QString, AerialJSONValue> assetsByID; // the last of a repeated id wins
    QSet<QString> productIDs;
    for (const AerialJSONValue& asset : objectArray(manifest, QStringLiteral("assets"))) {
        const auto id = stringID(asset);
        if (!id) {
            continue;
        }
        assetsByID.insert(*id, asset);
        if (isProductAsset(asset)) {
            productIDs.insert(*id);
        }
    }
    const QJsonArray references = aerialChoiceReferences(store);
    QSet<QString> selected;
    for (const QJsonValue& reference : references) {
        selected.insert(reference.toObject().value(QStringLiteral("assetID")).toString());
    }
    QSet<QString> missingFromManifest;
    for (const QString& id : selected) {
        if (!assetsByID.contains(id)) {
            missingFromManifest.insert(id);
        }
    }
    const QSet<QString> selectedProductIDs = QSet<QString>(productIDs).intersect(selected);

    const auto records = [&](const QSet<QString>& ids, QStringList& missingMedia) {
        QStringList sorted(ids.cbegin(), ids.cend());
        sorted.sort();
        QJsonArray list;
        for (const QString& id : sorted) {
            const auto asset = assetsByID.constFind(id);
            if (asset == assetsByID.cend()) {
                list.append(
                    QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("existsInManifest"), false}});
                continue;
            }
            const QJsonObject record = consistencyAssetFacts(*asset, selected.contains(id));
            if (WallpaperDiagnosticFacts::isMediaMissing(record)) {
                missingMedia.append(record.value(QStringLiteral("id")).toString());
            }
            list.append(record);
        }
        return list;
    };
    QStringList selectedMissingMedia, productMissingMedia;
    const QJsonArray selectedAssets = records(selected, selectedMissingMedia);
    const QJsonArray productAssets = records(productIDs, productMissingMedia);

    return {{QStringLiteral("status"), QStringLiteral("success")},
            {QStringLiteral("selectedReferences"), references},
            {QStringLiteral("selectedAssetIDs"), sortedArray(selected)},
            {QStringLiteral("manifestVistrelAssetIDs"), sortedArray(productIDs)},
            {QStringLiteral("selectedVistrelAssetIDs"), sortedArray(selectedProductIDs)},
            {QStringLiteral("selectedAssetIDsMissingFromManifest"), sortedArray(missingFromManifest)},
            {QStringLiteral("selectedAssetMissingFromManifest"), !missingFromManifest.isEmpty()},
            {QStringLiteral("manifestVistrelAssetNotSelected"),
             !productIDs.isEmpty() && selectedProductIDs.isEmpty()},
            {QStringLiteral("selectedAssetIDsWithMissingMedia"), sortedArray(selectedMissingMedia)},
            {QStringLiteral("selectedAssetMediaMissing"), !selectedMissingMedia.isEmpty()},
            {QStringLiteral("manifestVistrelAssetIDsWithMissingMedia"), sortedArray(productMissingMedia)},
            {QStringLiteral("manifestVistrelMediaMissing"), !productMissingMedia.isEmpty()},
            {QStringLiteral("selectedAssets"), selectedAssets},
            {QStringLiteral("manifestVistrelAssets"), productAssets}};
}

QSet<QString> WallpaperStoreAnalysis::aerialAssetIDs(const QVariantMap& entry)
{
    QSet<QString> ids;
    for (const QVariantMap& choice : choicesOf(entry)) {
        if (const auto assetID = WallpaperManager::aerialChoiceAssetID(choice)) {
            ids.insert(*assetID);
        }
    }
    return ids;
}

QJsonObject WallpaperStoreAnalysis::wallpaperEntryFacts(const std::optional<QVariant>& entry)
{
    if (!entry) {
        return {{QStringLiteral("present"), false}};
    }
    if (entry->typeId() != QMetaType::QVariantMap) {
        return {{QStringLiteral("present"), true},
                {QStringLiteral("type"), typeName(*entry)},
                {QStringLiteral("value"), rendering(*entry)}};
    }
    const QVariantMap map = entry->toMap();
    const QVariant type = map.value(QStringLiteral("Type"));
    const QList<QVariantMap> choices = choicesOf(map);
    QJsonArray providers;
    for (const QVariantMap& choice : choices) {
        const QVariant provider = choice.value(QStringLiteral("Provider"));
        if (provider.typeId() == QMetaType::QString) {
            providers.append(provider.toString());
        }
    }
    return {{QStringLiteral("present"), true},
            {QStringLiteral("type"), type.typeId() == QMetaType::QString ? type.toString() : QString()},
            {QStringLiteral("choiceCount"), qint64(choices.size())},
            {QStringLiteral("providers"), providers},
            {QStringLiteral("aerialAssetIDs"), sortedArray(aerialAssetIDs(map))}};
}

QJsonObject WallpaperStoreAnalysis::spaceFacts(const QVariant& space)
{
    if (space.typeId() != QMetaType::QVariantMap) {
        return {{QStringLiteral("type"), typeName(space)}};
    }
    const QVariantMap map = space.toMap();
    const QVariantMap displays = mapOrEmpty(map.value(QStringLiteral("Displays")));
    return {{QStringLiteral("keys"), sortedArray(map.keys())},
            {QStringLiteral("default"), wallpaperEntryFacts(member(map, QStringLiteral("Default")))},
            {QStringLiteral("displayCount"), qint64(displays.size())},
            {QStringLiteral("displayIDs"), sortedArray(displays.keys())},
            {QStringLiteral("displays"), entryFactsByKey(displays)}};
}

QJsonArray WallpaperStoreAnalysis::aerialChoiceReferences(const QVariantMap& store)
{
    QJsonArray references;
    appendReferences(store.value(QStringLiteral("AllSpacesAndDisplays")),
                     QStringLiteral("AllSpacesAndDisplays"), references);
    appendReferences(store.value(QStringLiteral("SystemDefault")), QStringLiteral("SystemDefault"),
                     references);
    // QVariantMap walks its keys in ascending order.
    const QVariantMap displays = mapOrEmpty(store.value(QStringLiteral("Displays")));
    for (auto it = displays.cbegin(); it != displays.cend(); ++it) {
        appendReferences(it.value(), QStringLiteral("Displays.") + it.key(), references);
    }
    const QVariantMap spaces = mapOrEmpty(store.value(QStringLiteral("Spaces")));
    for (auto space = spaces.cbegin(); space != spaces.cend(); ++space) {
        if (space.value().typeId() != QMetaType::QVariantMap) {
            continue;
        }
        const QVariantMap map = space.value().toMap();
        const QString prefix = QStringLiteral("Spaces.") + space.key();
        appendReferences(map.value(QStringLiteral("Default")), prefix + QStringLiteral(".Default"),
                         references);
        const QVariantMap spaceDisplays = mapOrEmpty(map.value(QStringLiteral("Displays")));
        for (auto it = spaceDisplays.cbegin(); it != spaceDisplays.cend(); ++it) {
            appendReferences(it.value(), prefix + QStringLiteral(".Displays.") + it.key(), references);
        }
    }
    return references;
}

QJsonObject WallpaperStoreAnalysis::consistencyAssetFacts(const AerialJSONValue& asset, bool selected)
{
    return {{QStringLiteral("id"), WallpaperDiagnosticFacts::stringMember(asset, QStringLiteral("id"))},
            {QStringLiteral("localizedNameKey"),
             WallpaperDiagnosticFacts::stringMember(asset, QStringLiteral("localizedNameKey"))},
            {QStringLiteral("selected"), selected},
            {QStringLiteral("isVistrelAsset"), isProductAsset(asset)},
            {QStringLiteral("previewImage"),
             WallpaperDiagnosticFacts::urlFacts(
                 WallpaperDiagnosticFacts::stringMember(asset, QStringLiteral("previewImage")))},
            {QStringLiteral("videoURL"),
             WallpaperDiagnosticFacts::urlFacts(WallpaperDiagnosticFacts::stringMember(asset, videoURLKey))}};
}
