#pragma once

#include "AerialAsset.h"
#include "AerialCategory.h"
#include "AerialJSONValue.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <array>
#include <optional>

// Reads, judges and rewrites a modern store catalog as a generic JSON document, looking only at the
// "assets" and "categories" arrays and, in their entries, at "id" and "categories". Everything else is
// carried over unchanged. No file input or output.
class ModernAerialManifestEditor {
public:
    ModernAerialManifestEditor() = delete;

    enum class CatalogBase { local, bundled };

    struct CatalogDecision {
        CatalogBase base = CatalogBase::local;
        QString expectedSource;
        bool shouldWriteSource = false;
        bool operator==(const CatalogDecision&) const = default;
    };

    struct CatalogSummary {
        qsizetype assetCount = 0;
        qsizetype categoryCount = 0;
        qsizetype vistrelAssetCount = 0;
        QSet<QString> vistrelAssetIDs;
        bool hasVistrelCategory = false;
        QSet<QString> systemAssetIDs;
        QSet<QString> systemCategoryIDs;
        bool operator==(const CatalogSummary&) const = default;
    };

    using Generation = std::array<qint64, 3>;

    static QSet<QString> trustedResourcePaths(const QByteArray& executable);
    static std::optional<Generation> resourceGeneration(const QString& path);
    static std::optional<int> compareResourceGenerations(const QString& a, const QString& b);

    static const AerialJSONValue::Array& requiredArray(const QString& name, const AerialJSONValue& root);
    static CatalogSummary summary(const QByteArray& catalog, const QString& productCategoryID);
    static QMap<QString, AerialJSONValue> systemAssetsByID(const AerialJSONValue::Array& assets,
                                                           const QString& productCategoryID);
    static QMap<QString, AerialJSONValue> systemCategoriesByID(const AerialJSONValue::Array& categories,
                                                               const QString& productCategoryID);
    static bool localCatalogNeedsRebase(const QByteArray& localData, const QByteArray& bundledData,
                                        const QString& productCategoryID);
    static CatalogDecision catalogDecision(const std::optional<QByteArray>& localData,
                                           const QByteArray& bundledData,
                                           const std::optional<QString>& installedSource,
                                           const std::optional<QString>& currentResourcePath,
                                           const QString& bundledResourcePath,
                                           const QString& productCategoryID);
    static QByteArray mergedCatalog(const QByteArray& baseData, const QList<AerialAsset>& vistrelAssets,
                                    const std::optional<AerialCategory>& vistrelCategory,
                                    const QString& productCategoryID);

    // Trims white space and line ends from both ends, as marker texts and resource paths are compared.
    static QString trimmed(const QString& text);
};
