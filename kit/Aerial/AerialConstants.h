#pragma once

#include <QString>

// The fixed identifiers of the product's entries in an aerial manifest.
namespace AerialConstants {

inline const QString productCategoryID = QStringLiteral("AE000000-0000-4000-8000-000000000001");
inline const QString productSubcategoryID = QStringLiteral("AE000000-0000-4000-8000-000000000002");

} // namespace AerialConstants
