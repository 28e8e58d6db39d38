#include "ModernAerialManifestEditor.h"

#include "AerialError.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

AerialJSONValue parseRoot(const QByteArray& data)
{
    AerialJSONValue root = AerialJSONValue::parse(data);
    if (!root.isObject()) {
        throw AerialError::invalidManifest(QStringLiteral("Root JSON value is not an object"));
    }
    return root;
}

bool isStringArray(const AerialJSONValue* value)
{
    if (!value || !value->isArray()) {
        return false;
    }
    for (const AerialJSONValue& element : value->elements()) {
        if (!element.isString()) {
            return false;
        }
    }
    return true;
}

bool stringArrayContains(const AerialJSONValue& array, const QString& text)
{
    for (const AerialJSONValue& element : array.elements()) {
        if (element.isString() && element.toString() == text) {
            return true;
        }
    }
    return false;
}

bool isProductAsset(const AerialJSONValue& entry, const QString& productCategoryID)
{
    if (!entry.isObject()) {
        return false;
    }
    const AerialJSONValue* categories = entry.find(QStringLiteral("categories"));
    return isStringArray(categories) && stringArrayContains(*categories, productCategoryID);
}

bool isProductCategory(const AerialJSONValue& entry, const QString& productCategoryID)
{
    if (!entry.isObject()) {
        return false;
    }
    const AerialJSONValue* id = entry.find(QStringLiteral("id"));
    return id && id->isString() && id->toString() == productCategoryID;
}

const AerialJSONValue* stringID(const AerialJSONValue& entry)
{
    if (!entry.isObject()) {
        return nullptr;
    }
    const AerialJSONValue* id = entry.find(QStringLiteral("id"));
    return id && id->isString() ? id : nullptr;
}

} // namespace

QString ModernAerialManifestEditor::trimmed(const QString& text)
{
    return text.trimmed();
}

QSet<QString> ModernAerialManifestEditor::trustedResourcePaths(const QByteArray& executable)
{
    // NUL bytes stay as U+0000 so that a match never runs across two stored strings.
    const QString text = QString::fromUtf8(executable);
    static const QRegularExpression pattern(
        QStringLiteral("https://[^\\x00\\s\"']+/resources-[A-Za-z0-9._-]+\\.tar"));
    QSet<QString> paths;
    if (!pattern.isValid()) {
        return paths;
    }
    auto matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QUrl url(matches.next().captured(0), QUrl::StrictMode);
        if (!url.isValid()) {
            continue;
        }
        const QString path = url.path();
        if (!path.isEmpty()) {
            paths.insert(path);
        }
    }
    return paths;
}

std::optional<ModernAerialManifestEditor::Generation>
ModernAerialManifestEditor::resourceGeneration(const QString& path)
{
    QString last = path;
    while (last.size() > 1 && last.endsWith(QLatin1Char('/'))) {
        last.chop(1);
    }
    last = last.mid(last.lastIndexOf(QLatin1Char('/')) + 1);
    const QString prefix = QStringLiteral("resources-");
    const QString suffix = QStringLiteral(".tar");
    if (!last.startsWith(prefix) || !last.endsWith(suffix) || last.size() < prefix.size() + suffix.size()) {
        return std::nullopt;
    }
    const QString middle = last.mid(prefix.size(), last.size() - prefix.size() - suffix.size());
    QList<qint64> numbers;
    for (const QString& piece : middle.split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 number = piece.toLongLong(&ok, 10);
        if (ok) {
            numbers.append(number);
        }
    }
    if (numbers.size() != 3) {
        return std::nullopt;
    }
    return Generation{numbers[0], numbers[1], numbers[2]};
}

std::optional<int> ModernAerialManifestEditor::compareResourceGenerations(const QString& a, const QString& b)
{
    const auto first = resourceGeneration(a);
    const auto second = resourceGeneration(b);
    if (!first || !second) {
        return std::nullopt;
    }
    if (*first == *second) {
        return 0;
    }
    return *first > *second ? 1 : -1;
}

const AerialJSONValue::Array& ModernAerialManifestEditor::requiredArray(const QString& name,
                                                                        const AerialJSONValue& root)
{
    const AerialJSONValue* value = root.find(name);
    if (!value || !value->isArray()) {
        throw AerialError::invalidManifest(QStringLiteral("Missing or invalid %1 array").arg(name));
    }
    return value->elements();
}

ModernAerialManifestEditor::CatalogSummary
ModernAerialManifestEditor::summary(const QByteArray& catalog, const QString& productCategoryID)
{
    const AerialJSONValue root = parseRoot(catalog);
    const auto& assets = requiredArray(QStringLiteral("assets"), root);
    const auto& categories = requiredArray(QStringLiteral("categories"), root);
    CatalogSummary result;
    for (const AerialJSONValue& entry : assets) {
        const AerialJSONValue* id = stringID(entry);
        const AerialJSONValue* entryCategories =
            entry.isObject() ? entry.find(QStringLiteral("categories")) : nullptr;
        if (!id || !isStringArray(entryCategories)) {
            throw AerialError::invalidManifest(
                QStringLiteral("Asset entry is missing its structural id or categories fields"));
        }
        if (stringArrayContains(*entryCategories, productCategoryID)) {
            ++result.vistrelAssetCount;
            result.vistrelAssetIDs.insert(id->toString());
        } else {
            result.systemAssetIDs.insert(id->toString());
        }
    }
    for (const AerialJSONValue& entry : categories) {
        const AerialJSONValue* id = stringID(entry);
        if (!id) {
            throw AerialError::invalidManifest(
                QStringLiteral("Category entry is missing its structural id field"));
        }
        if (id->toString() == productCategoryID) {
            result.hasVistrelCategory = true;
        } else {
            result.systemCategoryIDs.insert(id->toString());
        }
    }
    result.assetCount = qsizetype(assets.size());
    result.categoryCount = qsizetype(categories.size());
    return result;
}

QMap<QString, AerialJSONValue>
ModernAerialManifestEditor::systemAssetsByID(const AerialJSONValue::Array& assets,
                                             const QString& productCategoryID)
{
    QMap<QString, AerialJSONValue> map;
    for (const AerialJSONValue& entry : assets) {
        const AerialJSONValue* id = stringID(entry);
        if (!id) {
            throw AerialError::invalidManifest(QStringLiteral("Asset entry is missing a string id"));
        }
        if (!isProductAsset(entry, productCategoryID)) {
            map.insert(id->toString(), entry);
        }
    }
    return map;
}

QMap<QString, AerialJSONValue>
ModernAerialManifestEditor::systemCategoriesByID(const AerialJSONValue::Array& categories,
                                                 const QString& productCategoryID)
{
    QMap<QString, AerialJSONValue> map;
    for (const AerialJSONValue& entry : categories) {
        const AerialJSONValue* id = stringID(entry);
        if (!id) {
            throw AerialError::invalidManifest(QStringLiteral("Category entry is missing a string id"));
        }
        if (id->toString() != productCategoryID) {
            map.insert(id->toString(), entry);
        }
    }
    return map;
}

bool ModernAerialManifestEditor::localCatalogNeedsRebase(const QByteArray& localData,
                                                         const QByteArray& bundledData,
                                                         const QString& productCategoryID)
{
    const AerialJSONValue local = parseRoot(localData);
    const AerialJSONValue bundled = parseRoot(bundledData);
    AerialJSONValue localRest = local;
    AerialJSONValue bundledRest = bundled;
    for (AerialJSONValue* rest : {&localRest, &bundledRest}) {
        rest->remove(QStringLiteral("assets"));
        rest->remove(QStringLiteral("categories"));
    }
    if (!(localRest == bundledRest)) {
        return true;
    }
    const auto localAssets =
        systemAssetsByID(requiredArray(QStringLiteral("assets"), local), productCategoryID);
    const auto bundledAssets =
        systemAssetsByID(requiredArray(QStringLiteral("assets"), bundled), productCategoryID);
    const auto localCategories =
        systemCategoriesByID(requiredArray(QStringLiteral("categories"), local), productCategoryID);
    const auto bundledCategories =
        systemCategoriesByID(requiredArray(QStringLiteral("categories"), bundled), productCategoryID);
    const auto covers = [](const QMap<QString, AerialJSONValue>& mine,
                           const QMap<QString, AerialJSONValue>& theirs) {
        for (auto it = theirs.cbegin(); it != theirs.cend(); ++it) {
            const auto found = mine.constFind(it.key());
            if (found == mine.cend() || !(found.value() == it.value())) {
                return false;
            }
        }
        return true;
    };
    return !covers(localAssets, bundledAssets) || !covers(localCategories, bundledCategories);
}

ModernAerialManifestEditor::CatalogDecision ModernAerialManifestEditor::catalogDecision(
    const std::optional<QByteArray>& localData, const QByteArray& bundledData,
    const std::optional<QString>& installedSource, const std::optional<QString>& currentResourcePath,
    const QString& bundledResourcePath, const QString& productCategoryID)
{
    if (!currentResourcePath) {
        throw AerialError::invalidManifest(QStringLiteral(
            "Apple's current aerial resource URL is unavailable; waiting for the system catalog to settle"));
    }
    const QString current = trimmed(*currentResourcePath);
    const std::optional<QString> installed =
        installedSource ? std::optional(trimmed(*installedSource)) : std::nullopt;
    const bool bundledMatches = trimmed(bundledResourcePath) == current;
    const QString inProgress = QStringLiteral("Apple's aerial catalog update is still in progress; refusing "
                                              "to label the bundled fallback as ") +
                               current;
    bool localUsable = false;
    if (localData) {
        try {
            summary(*localData, productCategoryID);
            localUsable = true;
        } catch (const std::exception&) {
            localUsable = false;
        }
    }
    if (!installed || *installed != current) {
        if (bundledMatches) {
            return {CatalogBase::bundled, current, true};
        }
        throw AerialError::invalidManifest(inProgress);
    }
    if (!localUsable) {
        if (bundledMatches) {
            return {CatalogBase::bundled, current, false};
        }
        throw AerialError::invalidManifest(inProgress);
    }
    if (bundledMatches) {
        const bool rebase = localCatalogNeedsRebase(*localData, bundledData, productCategoryID);
        return {rebase ? CatalogBase::bundled : CatalogBase::local, current, false};
    }
    if (compareResourceGenerations(current, trimmed(bundledResourcePath)) == 1) {
        return {CatalogBase::local, current, false};
    }
    throw AerialError::invalidManifest(
        QStringLiteral("Apple's installed aerial extension and resource preference disagree; waiting for the "
                       "OS update to settle"));
}

QByteArray ModernAerialManifestEditor::mergedCatalog(const QByteArray& baseData,
                                                     const QList<AerialAsset>& vistrelAssets,
                                                     const std::optional<AerialCategory>& vistrelCategory,
                                                     const QString& productCategoryID)
{
    AerialJSONValue root = parseRoot(baseData);
    AerialJSONValue::Array assets = requiredArray(QStringLiteral("assets"), root);
    AerialJSONValue::Array categories = requiredArray(QStringLiteral("categories"), root);
    std::erase_if(assets,
                  [&](const AerialJSONValue& entry) { return isProductAsset(entry, productCategoryID); });
    for (const AerialAsset& asset : vistrelAssets) {
        assets.push_back(asset.toJson());
    }
    std::erase_if(categories,
                  [&](const AerialJSONValue& entry) { return isProductCategory(entry, productCategoryID); });
    if (vistrelCategory) {
        categories.push_back(vistrelCategory->toJson());
    }
    root.set(QStringLiteral("assets"), AerialJSONValue(std::move(assets)));
    root.set(QStringLiteral("categories"), AerialJSONValue(std::move(categories)));
    return root.toPrettyJson();
}
