#include "AerialCategory.h"

#include "AerialJSONCoding.h"

using namespace AerialJSONCoding;

AerialCategory AerialCategory::fromJson(const AerialJSONValue& value, const QString& path)
{
    requireObject(value, path);
    AerialCategory category;
    category.id = requireString(value, QStringLiteral("id"), path);
    if (const AerialJSONValue* order = optionalMember(value, QStringLiteral("preferredOrder"))) {
        category.preferredOrder = asInteger(*order, memberPath(path, QStringLiteral("preferredOrder")));
    }
    category.previewImage = optionalString(value, QStringLiteral("previewImage"), path).value_or(QString());
    category.localizedNameKey =
        optionalString(value, QStringLiteral("localizedNameKey"), path).value_or(QString());
    category.representativeAssetID =
        optionalString(value, QStringLiteral("representativeAssetID"), path).value_or(QString());
    category.localizedDescriptionKey =
        optionalString(value, QStringLiteral("localizedDescriptionKey"), path).value_or(QString());
    if (const AerialJSONValue* subcategories = optionalMember(value, QStringLiteral("subcategories"))) {
        const QString subPath = memberPath(path, QStringLiteral("subcategories"));
        if (!subcategories->isArray()) {
            mismatch(subPath, "Array<AerialSubcategory>");
        }
        int index = 0;
        for (const AerialJSONValue& element : subcategories->elements()) {
            category.subcategories.append(AerialSubcategory::fromJson(
                element, memberPath(subPath, QStringLiteral("Index %1").arg(index++))));
        }
    }
    return category;
}

AerialJSONValue AerialCategory::toJson() const
{
    AerialJSONValue subs = AerialJSONValue::array();
    for (const AerialSubcategory& subcategory : subcategories) {
        subs.append(subcategory.toJson());
    }
    return AerialJSONValue(AerialJSONValue::Object{
        {QStringLiteral("id"), id},
        {QStringLiteral("preferredOrder"), preferredOrder},
        {QStringLiteral("previewImage"), previewImage},
        {QStringLiteral("localizedNameKey"), localizedNameKey},
        {QStringLiteral("representativeAssetID"), representativeAssetID},
        {QStringLiteral("localizedDescriptionKey"), localizedDescriptionKey},
        {QStringLiteral("subcategories"), std::move(subs)},
    });
}
