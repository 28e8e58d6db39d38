#include "AerialSubcategory.h"

#include "AerialJSONCoding.h"

using namespace AerialJSONCoding;

AerialSubcategory AerialSubcategory::fromJson(const AerialJSONValue& value, const QString& path)
{
    requireObject(value, path);
    AerialSubcategory subcategory;
    subcategory.previewImage =
        optionalString(value, QStringLiteral("previewImage"), path).value_or(QString());
    if (const AerialJSONValue* order = optionalMember(value, QStringLiteral("preferredOrder"))) {
        subcategory.preferredOrder = asInteger(*order, memberPath(path, QStringLiteral("preferredOrder")));
    }
    subcategory.representativeAssetID =
        optionalString(value, QStringLiteral("representativeAssetID"), path).value_or(QString());
    subcategory.id = requireString(value, QStringLiteral("id"), path);
    subcategory.localizedNameKey =
        optionalString(value, QStringLiteral("localizedNameKey"), path).value_or(QString());
    subcategory.localizedDescriptionKey =
        optionalString(value, QStringLiteral("localizedDescriptionKey"), path).value_or(QString());
    if (const AerialJSONValue* combine = optionalMember(value, QStringLiteral("combineVariants"))) {
        subcategory.combineVariants = asBool(*combine, memberPath(path, QStringLiteral("combineVariants")));
    }
    return subcategory;
}

AerialJSONValue AerialSubcategory::toJson() const
{
    AerialJSONValue::Object members{
        {QStringLiteral("previewImage"), previewImage},
        {QStringLiteral("preferredOrder"), preferredOrder},
        {QStringLiteral("representativeAssetID"), representativeAssetID},
        {QStringLiteral("id"), id},
        {QStringLiteral("localizedNameKey"), localizedNameKey},
        {QStringLiteral("localizedDescriptionKey"), localizedDescriptionKey},
    };
    if (combineVariants) {
        members.emplace_back(QStringLiteral("combineVariants"), *combineVariants);
    }
    return AerialJSONValue(std::move(members));
}
