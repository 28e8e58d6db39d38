#include "MeasurementFormatter.h"

#include <QLocale>
#include <array>

namespace {

enum class Family { length, mass, temperature, speed, volume };

// Which measurement systems count a unit as their own.
enum System : unsigned { metric = 1, us = 2, uk = 4 };

// value in the family's base unit = value * factor + offset. The rank groups units of a like scale
// (centimetres with inches, kilometres with miles) so a conversion keeps the scale.
struct Unit {
    const char16_t* symbol;
    Family family;
    int rank;
    double factor;
    double offset;
    unsigned systems;
};

constexpr std::array units{
    Unit{u"mm", Family::length, 0, 0.001, 0, metric},
    Unit{u"cm", Family::length, 0, 0.01, 0, metric},
    Unit{u"m", Family::length, 1, 1, 0, metric},
    Unit{u"km", Family::length, 2, 1000, 0, metric},
    Unit{u"in", Family::length, 0, 0.0254, 0, us | uk},
    Unit{u"ft", Family::length, 1, 0.3048, 0, us | uk},
    Unit{u"yd", Family::length, 1, 0.9144, 0, us | uk},
    Unit{u"mi", Family::length, 2, 1609.344, 0, us | uk},
    Unit{u"g", Family::mass, 0, 0.001, 0, metric | uk},
    Unit{u"kg", Family::mass, 1, 1, 0, metric | uk},
    Unit{u"oz", Family::mass, 0, 0.028349523125, 0, us},
    Unit{u"lb", Family::mass, 1, 0.45359237, 0, us},
    Unit{u"°C", Family::temperature, 0, 1, 0, metric | uk},
    Unit{u"°F", Family::temperature, 0, 5.0 / 9.0, -32 * 5.0 / 9.0, us},
    Unit{u"K", Family::temperature, 0, 1, -273.15, 0},
    Unit{u"m/s", Family::speed, 0, 1, 0, metric},
    Unit{u"km/h", Family::speed, 0, 1 / 3.6, 0, metric},
    Unit{u"mph", Family::speed, 0, 0.44704, 0, us | uk},
    Unit{u"mL", Family::volume, 0, 0.001, 0, metric | uk},
    Unit{u"L", Family::volume, 1, 1, 0, metric | uk},
    Unit{u"fl oz", Family::volume, 0, 0.0295735295625, 0, us},
    Unit{u"gal", Family::volume, 1, 3.785411784, 0, us},
};

// The unit a system prefers for a family at a rank; ranks a family lacks fall to its largest.
struct Preference {
    unsigned system;
    Family family;
    std::array<const char16_t*, 3> byRank;
};

constexpr std::array preferences{
    Preference{metric, Family::length, {u"cm", u"m", u"km"}},
    Preference{metric, Family::mass, {u"g", u"kg", u"kg"}},
    Preference{metric, Family::temperature, {u"°C", u"°C", u"°C"}},
    Preference{metric, Family::speed, {u"km/h", u"km/h", u"km/h"}},
    Preference{metric, Family::volume, {u"mL", u"L", u"L"}},
    Preference{us, Family::length, {u"in", u"ft", u"mi"}},
    Preference{us, Family::mass, {u"oz", u"lb", u"lb"}},
    Preference{us, Family::temperature, {u"°F", u"°F", u"°F"}},
    Preference{us, Family::speed, {u"mph", u"mph", u"mph"}},
    Preference{us, Family::volume, {u"fl oz", u"gal", u"gal"}},
    Preference{uk, Family::length, {u"in", u"ft", u"mi"}},
    Preference{uk, Family::mass, {u"g", u"kg", u"kg"}},
    Preference{uk, Family::temperature, {u"°C", u"°C", u"°C"}},
    Preference{uk, Family::speed, {u"mph", u"mph", u"mph"}},
    Preference{uk, Family::volume, {u"mL", u"L", u"L"}},
};

const Unit* unitNamed(QStringView symbol)
{
    for (const Unit& unit : units) {
        if (symbol == QStringView(unit.symbol)) {
            return &unit;
        }
    }
    return nullptr;
}

unsigned systemOf(const QLocale& locale)
{
    switch (locale.measurementSystem()) {
    case QLocale::ImperialUSSystem:
        return us;
    case QLocale::ImperialUKSystem:
        return uk;
    case QLocale::MetricSystem:
        break;
    }
    return metric;
}

} // namespace

MeasurementFormatter::MeasurementFormatter()
{
    numberFormatter_.setNumberStyle(NumberFormatter::NumberStyle::decimal);
}

std::optional<QString> MeasurementFormatter::string(double value, const QString& unitSymbol) const
{
    double shownValue = value;
    QString shownSymbol = unitSymbol;
    const unsigned system = systemOf(QLocale());
    const Unit* given = unitNamed(unitSymbol);
    if (given && !(given->systems & system)) {
        for (const Preference& preference : preferences) {
            if (preference.system == system && preference.family == given->family) {
                const Unit* target = unitNamed(preference.byRank[given->rank]);
                const double base = value * given->factor + given->offset;
                shownValue = (base - target->offset) / target->factor;
                shownSymbol = QString::fromUtf16(target->symbol);
            }
        }
    }
    const std::optional<QString> number = numberFormatter_.string(shownValue);
    if (!number) {
        return std::nullopt;
    }
    return *number + u' ' + shownSymbol;
}
