#include "SectionHeaderModel.h"

#include <QJSEngine>
#include <gtest/gtest.h>

namespace {

QVariantMap action(const QString& id, const QString& title, const QVariant& symbol)
{
    return {{"id", id}, {"title", title}, {"symbol", symbol}};
}

QVariantMap model(const QString& title, const QVariant& action = QVariant::fromValue(nullptr))
{
    return {{"title", title}, {"action", action}};
}

struct Pair {
    const char* what;
    QVariant model;
    QVariant other;
    bool equal;
};

} // namespace

TEST(SectionHeaderModel, ComparesTheTitleAndTheActionsIdentityOnly)
{
    const QVariantMap all = action("all", "Show All", "chevron.right");
    const Pair pairs[] = {
        {"same title, no actions", model("Trending"), model("Trending"), true},
        {"actions differing in title and symbol", model("Trending", all),
         model("Trending", action("all", "See Everything", QVariant::fromValue(nullptr))), true},
        {"actions of other ids", model("Trending", all),
         model("Trending", action("more", "Show All", "chevron.right")), false},
        {"one without an action", model("Trending", all), model("Trending"), false},
        {"other titles", model("Trending", all), model("Trending Now", all), false},
        {"no model and an empty title", QVariant(), model(""), true},
        {"no model and a title", QVariant(), model("Trending"), false},
    };
    for (const Pair& pair : pairs) {
        EXPECT_EQ(SectionHeaderModel::equal(pair.model, pair.other), pair.equal) << pair.what;
        EXPECT_EQ(SectionHeaderModel::equal(pair.other, pair.model), pair.equal) << pair.what;
        if (pair.equal) {
            EXPECT_EQ(SectionHeaderModel::hash(pair.model), SectionHeaderModel::hash(pair.other))
                << pair.what;
        }
    }
    // The marker keeps a model without an action apart from one whose action has an empty id.
    EXPECT_NE(SectionHeaderModel::hash(model("Trending")),
              SectionHeaderModel::hash(model("Trending", action("", "", {}))));
    EXPECT_NE(SectionHeaderModel::hash(model("Trending"), 1), SectionHeaderModel::hash(model("Trending"), 2));
}

TEST(SectionHeaderModel, ReadsTheModelsQmlGives)
{
    QJSEngine engine;
    const QJSValue first = engine.evaluate(
        "({ title: 'New', action: { id: 'more', title: 'More', symbol: null, onPress: function() {} } })");
    const QJSValue second = engine.evaluate("({ title: 'New', action: { id: 'more', title: 'Other', symbol: "
                                            "'chevron.right', onPress: function() { return 1 } } })");
    const QJSValue third = engine.evaluate("({ title: 'New', action: null })");
    EXPECT_TRUE(SectionHeaderModel::equal(QVariant::fromValue(first), QVariant::fromValue(second)));
    EXPECT_EQ(SectionHeaderModel::hash(QVariant::fromValue(first)),
              SectionHeaderModel::hash(QVariant::fromValue(second)));
    EXPECT_FALSE(SectionHeaderModel::equal(QVariant::fromValue(first), QVariant::fromValue(third)));
}
