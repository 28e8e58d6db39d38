#include "NewDiscoverContent.h"

#include "NewDiscoverThumbnailIndex.h"

#include <QHash>

namespace {

using Kind = NewDiscoverPattern::Kind;

// The named colours of the sample cards, as sRGB.
QColor named(const char* name)
{
    static const QHash<QString, QColor> colours{
        {QStringLiteral("cyan"), QColor(50, 173, 230)},   {QStringLiteral("blue"), QColor(0, 122, 255)},
        {QStringLiteral("indigo"), QColor(88, 86, 214)},  {QStringLiteral("pink"), QColor(255, 45, 85)},
        {QStringLiteral("purple"), QColor(175, 82, 222)}, {QStringLiteral("green"), QColor(52, 199, 89)},
        {QStringLiteral("mint"), QColor(0, 199, 190)},    {QStringLiteral("teal"), QColor(48, 176, 199)},
        {QStringLiteral("orange"), QColor(255, 149, 0)},  {QStringLiteral("red"), QColor(255, 59, 48)},
        {QStringLiteral("yellow"), QColor(255, 204, 0)},  {QStringLiteral("brown"), QColor(162, 132, 94)},
        {QStringLiteral("white"), QColor(255, 255, 255)}, {QStringLiteral("black"), QColor(0, 0, 0)}};
    return colours.value(QString::fromLatin1(name));
}

QList<QColor> colours(const char* a, const char* b, const char* c)
{
    return {named(a), named(b), named(c)};
}

QColor srgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

struct CardRow {
    const char* title;
    const char* subtitle;
    QList<QColor> colors;
    Kind pattern;
    int key;
};

class Builder {
public:
    explicit Builder(const QHash<QString, QString>& index) : m_index(index) {}

    NewDiscoverCard card(const CardRow& row, const QString& kicker) const
    {
        NewDiscoverCard card{QUuid::createUuid(),
                             QString::fromUtf8(row.title),
                             QString::fromUtf8(row.subtitle),
                             kicker,
                             row.colors,
                             row.pattern,
                             {}};
        const QString path = m_index.value(NewDiscoverContent::imageKeys().at(row.key));
        if (!path.isEmpty()) {
            card.imageURL = QUrl::fromLocalFile(path);
        }
        return card;
    }

    QList<NewDiscoverCard> cards(const QList<CardRow>& rows, const QString& kicker) const
    {
        QList<NewDiscoverCard> cards;
        for (const CardRow& row : rows) {
            cards.append(card(row, kicker));
        }
        return cards;
    }

private:
    const QHash<QString, QString>& m_index;
};

NewDiscoverSection section(const char* title, const char* subtitle, QList<QColor> base,
                           QList<NewDiscoverCard> cards)
{
    return {QUuid::createUuid(), QString::fromUtf8(title), QString::fromUtf8(subtitle), std::move(base),
            std::move(cards)};
}

} // namespace

QStringList NewDiscoverContent::imageKeys()
{
    static const QStringList keys = [] {
        const QUuid space(QStringLiteral("{5b0e4a52-31c6-4d1e-9a0f-6f1f6c2d7e11}"));
        QStringList keys;
        for (int i = 0; i < 30; ++i) {
            keys.append(
                QUuid::createUuidV5(space, QString::number(i)).toString(QUuid::WithoutBraces).toUpper());
        }
        return keys;
    }();
    return keys;
}

NewDiscoverSample NewDiscoverContent::build(const QHash<QString, QString>& thumbnailIndex)
{
    const Builder make(thumbnailIndex);
    const QString wallpaper = QStringLiteral("Wallpaper");
    // Keys 0-7 are shared between cards (the same picture in two places); 8-29 belong to one card each.
    NewDiscoverSample sample;
    sample.heroItems =
        make.cards({{"Orbital Station", "space", colours("cyan", "blue", "indigo"), Kind::Stars, 0},
                    {"Neon Arena", "games", colours("pink", "purple", "blue"), Kind::Neon, 1},
                    {"Forest Cabin", "cozy", colours("green", "mint", "blue"), Kind::Field, 2},
                    {"Sunset Rooftop", "anime", colours("orange", "red", "black"), Kind::SoftOrbits, 3}},
                   QStringLiteral("Popular"));
    sample.heroItems[2].kicker = QStringLiteral("New");
    sample.heroItems[3].kicker = QStringLiteral("Trending");

    const struct {
        const char* title;
        const char* subtitle;
        int count;
        QList<QColor> colors;
        Kind pattern;
        int key;
    } collections[] = {
        {"Space Worlds", "sci-fi and galaxies", 18, colours("indigo", "purple", "black"), Kind::Stars, 4},
        {"Cozy Nature", "cabins and forests", 24, colours("green", "mint", "teal"), Kind::Field, 5},
        {"Anime Favorites", "characters and color", 15, colours("orange", "pink", "purple"), Kind::SoftOrbits,
         3},
        {"Game Worlds", "cinematic loops", 21, colours("pink", "blue", "black"), Kind::Neon, 1},
        {"Abstract Motion", "particles and shimmer", 20, colours("cyan", "blue", "teal"), Kind::Waves, 6},
        {"Technology Loops", "circuits and code", 16, colours("blue", "indigo", "cyan"), Kind::Neon, 7}};
    for (const auto& row : collections) {
        sample.collections.append({QUuid::createUuid(), QString::fromUtf8(row.title),
                                   QString::fromUtf8(row.subtitle), row.count,
                                   make.card({row.title, row.subtitle, row.colors, row.pattern, row.key},
                                             QStringLiteral("Collection"))});
    }

    const NewDiscoverSection anime = section(
        "Anime Favorites", "Character-driven loops pulled from your anime interest.",
        {srgb(0.92, 0.31, 0.42), srgb(0.34, 0.34, 0.9), srgb(0.96, 0.64, 0.25)},
        make.cards({{"Sunset Rooftop", "anime", colours("orange", "red", "black"), Kind::SoftOrbits, 3},
                    {"Night Train", "anime", colours("blue", "indigo", "pink"), Kind::SoftOrbits, 8},
                    {"Festival Lights", "anime", colours("pink", "orange", "blue"), Kind::Waves, 9},
                    {"Summer Shrine", "anime", colours("orange", "yellow", "blue"), Kind::Neon, 10},
                    {"Rainy Crossing", "anime", colours("blue", "cyan", "black"), Kind::Rain, 11},
                    {"Window Seat", "anime", colours("purple", "blue", "orange"), Kind::Rain, 12},
                    {"Starlit Hill", "anime", colours("mint", "purple", "blue"), Kind::Stars, 13},
                    {"Harbour Breeze", "anime", colours("pink", "blue", "cyan"), Kind::Waves, 14}},
                   wallpaper));
    const NewDiscoverSection cozy =
        section("Cozy Nature", "Cabins, forests, frogs, and soft outdoor scenes.",
                {srgb(0.2, 0.62, 0.36), srgb(0.12, 0.68, 0.64), srgb(0.18, 0.47, 0.94)},
                make.cards({{"Forest Cabin", "cozy", colours("green", "mint", "teal"), Kind::Field, 2},
                            {"Snowy Lodge", "cozy", colours("cyan", "blue", "white"), Kind::SoftOrbits, 15},
                            {"Lily Pond", "cozy", colours("blue", "cyan", "green"), Kind::SoftOrbits, 16},
                            {"Winter Lake", "cozy", colours("blue", "indigo", "white"), Kind::Stars, 17},
                            {"Mossy Creek", "cozy", colours("green", "teal", "black"), Kind::Rain, 18},
                            {"Fern Hollow", "cozy", colours("green", "mint", "black"), Kind::Field, 19},
                            {"Misty Pines", "cozy", colours("green", "teal", "blue"), Kind::Rain, 5},
                            {"Meadow Dusk", "cozy", colours("orange", "blue", "purple"), Kind::Waves, 20}},
                           wallpaper));
    const NewDiscoverSection space =
        section("Space, Sci-Fi & Galaxies",
                "A fuller destination for stations, planets, galaxies, and cinematic future worlds.",
                {srgb(0.91, 0.24, 0.62), srgb(0.18, 0.47, 0.94), srgb(0.95, 0.39, 0.18)},
                make.cards({{"Orbital Station", "space", colours("cyan", "blue", "indigo"), Kind::Stars, 0},
                            {"Deep Nebula", "space", colours("indigo", "purple", "black"), Kind::Stars, 21},
                            {"Ringed Giant", "space", colours("purple", "blue", "orange"), Kind::Stars, 22},
                            {"Lunar Base", "space", colours("blue", "cyan", "black"), Kind::SoftOrbits, 4},
                            {"Warp Corridor", "space", colours("indigo", "purple", "blue"), Kind::Waves, 23},
                            {"Red Dwarf", "space", colours("blue", "orange", "black"), Kind::Neon, 24},
                            {"Ion Storm", "space", colours("cyan", "blue", "purple"), Kind::Waves, 25},
                            {"Spiral Arm", "space", colours("pink", "blue", "purple"), Kind::Stars, 26}},
                           wallpaper));
    sample.blocks = {{QUuid::createUuid(), NewDiscoverBlock::Shelf, anime},
                     {QUuid::createUuid(), NewDiscoverBlock::Atmospheric, space},
                     {QUuid::createUuid(), NewDiscoverBlock::Shelf, cozy}};
    for (NewDiscoverBlock& block : sample.blocks) {
        block.section.id = QUuid::createUuid();
    }

    sample.utilitySection = section(
        "New This Week", "Fresh arrivals from the interests you selected.",
        {srgb(0.34, 0.34, 0.9), srgb(0.12, 0.68, 0.64)},
        make.cards({{"Liquid Glass", "abstract", colours("green", "teal", "black"), Kind::Waves, 6},
                    {"Amber Drift", "abstract", colours("orange", "yellow", "brown"), Kind::SoftOrbits, 27},
                    {"Circuit Bloom", "technology", colours("blue", "indigo", "cyan"), Kind::Neon, 7},
                    {"Signal Grid", "technology", colours("blue", "pink", "black"), Kind::Neon, 28},
                    {"Data Garden", "technology", colours("teal", "green", "blue"), Kind::SoftOrbits, 29}},
                   QStringLiteral("New")));
    return sample;
}

const NewDiscoverSample& NewDiscoverContent::shared()
{
    static const NewDiscoverSample sample = build(NewDiscoverThumbnailIndex::shared());
    return sample;
}

std::pair<QList<NewDiscoverCard>, QList<NewDiscoverCard>>
NewDiscoverContent::splitFeatured(const QList<NewDiscoverCard>& wallpapers)
{
    return {wallpapers.mid(0, 4), wallpapers.size() > 4 ? wallpapers.mid(4) : QList<NewDiscoverCard>()};
}

QVariantMap NewDiscoverContent::toVariant(const NewDiscoverCard& card)
{
    QVariantList colors;
    for (const QColor& colour : card.colors) {
        colors.append(colour);
    }
    return {{QStringLiteral("id"), card.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("title"), card.title},
            {QStringLiteral("subtitle"), card.subtitle},
            {QStringLiteral("kicker"), card.kicker},
            {QStringLiteral("colors"), colors},
            {QStringLiteral("pattern"), int(card.pattern)},
            {QStringLiteral("imageURL"), card.imageURL}};
}

namespace {

QVariantList toVariants(const QList<NewDiscoverCard>& cards)
{
    QVariantList list;
    for (const NewDiscoverCard& card : cards) {
        list.append(NewDiscoverContent::toVariant(card));
    }
    return list;
}

} // namespace

QVariantMap NewDiscoverContent::toVariant(const NewDiscoverSection& section)
{
    const auto [featured, rest] = splitFeatured(section.wallpapers);
    return {{QStringLiteral("id"), section.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("title"), section.title},
            {QStringLiteral("subtitle"), section.subtitle},
            {QStringLiteral("wallpapers"), toVariants(section.wallpapers)},
            {QStringLiteral("featured"), toVariants(featured)},
            {QStringLiteral("rest"), toVariants(rest)}};
}

QVariantList NewDiscoverContent::heroItems() const
{
    return toVariants(shared().heroItems);
}

QVariantList NewDiscoverContent::collections() const
{
    QVariantList list;
    for (const NewDiscoverCollection& collection : shared().collections) {
        list.append(QVariantMap{{QStringLiteral("id"), collection.id.toString(QUuid::WithoutBraces)},
                                {QStringLiteral("title"), collection.title},
                                {QStringLiteral("subtitle"), collection.subtitle},
                                {QStringLiteral("count"), collection.count},
                                {QStringLiteral("artwork"), toVariant(collection.artwork)}});
    }
    return list;
}

QVariantList NewDiscoverContent::blocks() const
{
    QVariantList list;
    for (const NewDiscoverBlock& block : shared().blocks) {
        list.append(QVariantMap{{QStringLiteral("id"), block.id.toString(QUuid::WithoutBraces)},
                                {QStringLiteral("style"), block.style == NewDiscoverBlock::Atmospheric
                                                              ? QStringLiteral("atmospheric")
                                                              : QStringLiteral("shelf")},
                                {QStringLiteral("section"), toVariant(block.section)}});
    }
    return list;
}

QVariantMap NewDiscoverContent::utilitySection() const
{
    return toVariant(shared().utilitySection);
}
