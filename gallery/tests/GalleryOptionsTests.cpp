#include "GalleryOptions.h"

#include <gtest/gtest.h>

TEST(GalleryOptions, ParsesThePageAndItsSwitches)
{
    const QStringList pages{QStringLiteral("palette"), QStringLiteral("effects")};
    const auto options = GalleryOptions::parse({QStringLiteral("palette"), QStringLiteral("--dark"),
                                                QStringLiteral("--screenshot"), QStringLiteral("a.png")},
                                               pages);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->page, QStringLiteral("palette"));
    EXPECT_TRUE(options->dark);
    EXPECT_EQ(options->screenshot, QStringLiteral("a.png"));
    for (const QStringList& bad : {QStringList{}, QStringList{QStringLiteral("nowhere")},
                                   QStringList{QStringLiteral("effects"), QStringLiteral("--screenshot")},
                                   QStringList{QStringLiteral("effects"), QStringLiteral("--bright")},
                                   QStringList{QStringLiteral("effects"), QStringLiteral("palette")}}) {
        EXPECT_FALSE(GalleryOptions::parse(bad, pages)) << bad.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_EQ(GalleryOptions::componentName(QStringLiteral("materials")), QStringLiteral("MaterialsPage"));
}

TEST(GalleryOptions, PageNamesIgnoreCase)
{
    const auto options = GalleryOptions::parse({"CardPromotion"}, {"palette", "cardPromotion"});
    ASSERT_TRUE(options);
    EXPECT_EQ(options->page, "cardPromotion");
    EXPECT_FALSE(GalleryOptions::parse({"CardPromotions"}, {"cardPromotion"}));
}

TEST(GalleryOptions, TakesRoutesAndAHeldFraction)
{
    const QStringList pages{QStringLiteral("stack")};
    const auto options =
        GalleryOptions::parse({QStringLiteral("stack"), QStringLiteral("--push"), QStringLiteral("A"),
                               QStringLiteral("--push"), QStringLiteral("B"), QStringLiteral("--sheet"),
                               QStringLiteral("S"), QStringLiteral("--at"), QStringLiteral("0.5")},
                              pages);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->pushes, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(options->sheets, QStringList{QStringLiteral("S")});
    EXPECT_EQ(options->at, 0.5);
    for (const QString& fraction : {QStringLiteral("1.5"), QStringLiteral("-0.1"), QStringLiteral("half")}) {
        EXPECT_FALSE(
            GalleryOptions::parse({QStringLiteral("stack"), QStringLiteral("--at"), fraction}, pages));
    }
    EXPECT_FALSE(GalleryOptions::parse({QStringLiteral("stack"), QStringLiteral("--push")}, pages));
}

TEST(GalleryOptions, TakesTheViewLibrarysSwitches)
{
    const QStringList pages{QStringLiteral("cards")};
    const auto options = GalleryOptions::parse(
        {QStringLiteral("cards"), QStringLiteral("--variant"), QStringLiteral("disabled"),
         QStringLiteral("--light"), QStringLiteral("--size"), QStringLiteral("800x600"),
         QStringLiteral("--hover"), QStringLiteral("10.5,20"), QStringLiteral("--scroll"),
         QStringLiteral("300"), QStringLiteral("--page"), QStringLiteral("1.5"), QStringLiteral("--events"),
         QStringLiteral("--screenshot"), QStringLiteral("a.png"), QStringLiteral("--screenshot"),
         QStringLiteral("b.png"), QStringLiteral("--bench"), QStringLiteral("20")},
        pages);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->variant, QStringLiteral("disabled"));
    EXPECT_FALSE(options->dark);
    EXPECT_EQ(options->size, QSize(800, 600));
    EXPECT_EQ(options->hover, QPointF(10.5, 20));
    EXPECT_EQ(options->scroll, 300);
    EXPECT_EQ(options->heroPage, 1.5);
    EXPECT_TRUE(options->events);
    EXPECT_EQ(options->screenshot, QStringLiteral("a.png"));
    EXPECT_EQ(options->laterScreenshots, QStringList{QStringLiteral("b.png")});
    EXPECT_EQ(options->bench, 20);
    ASSERT_TRUE(GalleryOptions::parse({QStringLiteral("--list")}, pages));
    for (const QStringList& bad :
         {QStringList{QStringLiteral("cards"), QStringLiteral("--size"), QStringLiteral("800")},
          QStringList{QStringLiteral("cards"), QStringLiteral("--size"), QStringLiteral("0x10")},
          QStringList{QStringLiteral("cards"), QStringLiteral("--hover"), QStringLiteral("1")},
          QStringList{QStringLiteral("cards"), QStringLiteral("--scroll"), QStringLiteral("nan")},
          QStringList{QStringLiteral("cards"), QStringLiteral("--dark"), QStringLiteral("--light")},
          QStringList{QStringLiteral("cards"), QStringLiteral("--bench"), QStringLiteral("0")},
          QStringList{QStringLiteral("cards"), QStringLiteral("--page")}}) {
        EXPECT_FALSE(GalleryOptions::parse(bad, pages)) << bad.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(GalleryOptions, TakesTheCollectionPagesSwitches)
{
    const QStringList pages{QStringLiteral("collection")};
    const auto options = GalleryOptions::parse(
        QStringList{QStringLiteral("collection"), QStringLiteral("--layout"), QStringLiteral("grid"),
                    QStringLiteral("--items"), QStringLiteral("5"), QStringLiteral("--solid-tiles"),
                    QStringLiteral("--page-size"), QStringLiteral("20"), QStringLiteral("--delay"),
                    QStringLiteral("300"), QStringLiteral("--fail-after"), QStringLiteral("2"),
                    QStringLiteral("--exhausted"), QStringLiteral("--events"), QStringLiteral("--bench"),
                    QStringLiteral("20")},
        pages);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->layout, QStringLiteral("grid"));
    EXPECT_EQ(options->items, 5);
    EXPECT_TRUE(options->solidTiles);
    EXPECT_EQ(options->pageSize, 20);
    EXPECT_EQ(options->delay, 300);
    EXPECT_EQ(options->failAfter, 2);
    EXPECT_TRUE(options->exhausted);
    EXPECT_TRUE(options->events);
    EXPECT_EQ(options->bench, 20);
    for (const QStringList& bad :
         {QStringList{QStringLiteral("collection"), QStringLiteral("--layout"), QStringLiteral("rows")},
          QStringList{QStringLiteral("collection"), QStringLiteral("--items"), QStringLiteral("-3")},
          QStringList{QStringLiteral("collection"), QStringLiteral("--items"), QStringLiteral("many")},
          QStringList{QStringLiteral("collection"), QStringLiteral("--page-size"), QStringLiteral("0")},
          QStringList{QStringLiteral("collection"), QStringLiteral("--delay")}}) {
        EXPECT_FALSE(GalleryOptions::parse(bad, pages)) << bad.join(QLatin1Char(' ')).toStdString();
    }
}
