#include "TestRoutes.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(AnyRoute, EqualOnlyWithTheSameTypeAndValue)
{
    EXPECT_EQ(page("A"), page("A"));
    EXPECT_NE(page("A"), page("B"));
    // Numbers of different types never compare equal, as QVariant would make them.
    EXPECT_NE(AnyRoute::of(1), AnyRoute::of(qint64(1)));
    EXPECT_NE(AnyRoute::of(1), AnyRoute::of(1.0));
    EXPECT_NE(AnyRoute::of(DetailRoute{1}), AnyRoute::of(1));
    EXPECT_NE(AnyRoute(), page("A"));
    EXPECT_EQ(AnyRoute(), AnyRoute());

    const QSet<AnyRoute> routes{page("A"), page("A"), AnyRoute::of(1), AnyRoute::of(qint64(1))};
    EXPECT_EQ(routes.size(), 3);
    EXPECT_EQ(qHash(page("A")), qHash(page("A")));
}

TEST(AnyRoute, KeepsItsTypeAndDescribesItsValue)
{
    const AnyRoute route = AnyRoute::of(DetailRoute{7});
    EXPECT_EQ(route.metaType(), QMetaType::fromType<DetailRoute>());
    EXPECT_EQ(route.typeName(), "DetailRoute");
    EXPECT_EQ(route.description(), "DetailRoute(7)");
    ASSERT_NE(route.get<DetailRoute>(), nullptr);
    EXPECT_EQ(route.get<DetailRoute>()->number, 7);
    EXPECT_EQ(route.get<PageRoute>(), nullptr);
    EXPECT_EQ(route.value().value<DetailRoute>().number, 7);
    EXPECT_EQ(AnyRoute::of(QString("Home")).description(), "Home");
    EXPECT_EQ(AnyRoute().description(), "nil");
}

TEST(AnyRoute, FromAVariantKeepsTheValuesOwnType)
{
    EXPECT_EQ(AnyRoute::fromVariant(QVariant(QStringLiteral("A"))), AnyRoute::of(QStringLiteral("A")));
    EXPECT_EQ(AnyRoute::fromVariant(QVariant(3)), AnyRoute::of(3));
    EXPECT_NE(AnyRoute::fromVariant(QVariant(3)), AnyRoute::fromVariant(QVariant(3.0)));
    EXPECT_FALSE(AnyRoute::fromVariant(QVariant()).isValid());

    // A gadget makes a route only once its type is registered.
    const QVariant detail = QVariant::fromValue(DetailRoute{4});
    EXPECT_FALSE(AnyRoute::fromVariant(detail).isValid());
    AnyRoute::registerVariantType<DetailRoute>();
    EXPECT_EQ(AnyRoute::fromVariant(detail), AnyRoute::of(DetailRoute{4}));
    EXPECT_EQ(qHash(AnyRoute::fromVariant(detail)), qHash(AnyRoute::of(DetailRoute{4})));
}
