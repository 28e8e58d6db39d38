#include "DisplayOrdering.h"

#include <gtest/gtest.h>

namespace {

// Items named as given, each on its own output so that the original position stays readable.
QList<PlayerItem> itemsNamed(const QStringList& names)
{
    QList<PlayerItem> items;
    for (qsizetype i = 0; i < names.size(); ++i) {
        ScreenInfo screen{QStringLiteral("OUT-%1").arg(i), QRect(), std::nullopt, names[i]};
        items << PlayerItem(screen, {});
    }
    return items;
}

QStringList outputsOf(const QList<PlayerItem>& items)
{
    QStringList outputs;
    for (const PlayerItem& item : items) {
        outputs << item.screen.name;
    }
    return outputs;
}

struct OrderingCase {
    const char* what;
    QStringList names;
    QStringList expectedOutputs;
};

TEST(DisplayOrdering, SortsByCodePointAfterNormalisationAndKeepsTies)
{
    const QString precomposed = QStringLiteral("Caf\u00e9");
    const QString decomposed = QStringLiteral("Cafe\u0301");
    const QList<OrderingCase> cases = {
        {"upper case before lower case", {"Gamma", "alpha", "Beta"}, {"OUT-2", "OUT-0", "OUT-1"}},
        {"equal names keep their order", {"Desk", "Desk", "Built-in"}, {"OUT-2", "OUT-0", "OUT-1"}},
        {"canonically equal names are equal", {precomposed, decomposed}, {"OUT-0", "OUT-1"}},
        {"canonically equal names, the other way", {decomposed, precomposed}, {"OUT-0", "OUT-1"}},
        {"a prefix comes first", {"Studio Display", "Studio"}, {"OUT-1", "OUT-0"}},
        // In UTF-16 a surrogate pair (U+1F5A5) sorts before U+FF21; by code point it comes after.
        {"code points, not UTF-16 units", {QStringLiteral("\U0001F5A5"), QStringLiteral("\uFF21")},
         {"OUT-1", "OUT-0"}},
        {"one display", {"Only"}, {"OUT-0"}},
        {"no display", {}, {}},
    };
    for (const OrderingCase& c : cases) {
        const QList<PlayerItem> items = itemsNamed(c.names);
        EXPECT_EQ(outputsOf(inDisplayOrder(items)), c.expectedOutputs) << c.what;
    }
}

} // namespace
