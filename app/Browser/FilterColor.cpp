#include "FilterColor.h"

namespace {

struct Family {
    const char* raw;
    const char* name;
    double red, green, blue;
};

constexpr Family families[] = {{"red", "Red", 0.9, 0.2, 0.2},       {"orange", "Orange", 1.0, 0.6, 0.0},
                               {"yellow", "Yellow", 1.0, 0.9, 0.0}, {"green", "Green", 0.2, 0.8, 0.3},
                               {"teal", "Teal", 0.0, 0.7, 0.7},     {"blue", "Blue", 0.2, 0.4, 0.9},
                               {"purple", "Purple", 0.7, 0.3, 0.9}, {"pink", "Pink", 1.0, 0.4, 0.7},
                               {"brown", "Brown", 0.6, 0.4, 0.2},   {"black", "Black", 0.15, 0.15, 0.15},
                               {"white", "White", 0.9, 0.9, 0.9}};
static_assert(std::size(families) == EnumerationCases<FilterColor>::values.size());

} // namespace

QString toRaw(FilterColor color)
{
    return QString::fromLatin1(families[int(color)].raw);
}

QString displayName(FilterColor color)
{
    return QString::fromLatin1(families[int(color)].name);
}

QColor displayColor(FilterColor color)
{
    const Family& family = families[int(color)];
    return QColor::fromRgbF(float(family.red), float(family.green), float(family.blue), 1.0f);
}

QString helpText(FilterColor color)
{
    return QStringLiteral("Filter by %1 tones").arg(displayName(color).toLower());
}
