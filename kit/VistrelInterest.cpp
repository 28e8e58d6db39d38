#include "VistrelInterest.h"

namespace {

struct Texts {
    const char* raw;
    const char* title;
    const char* symbol;
    const char* subtitle;
};

constexpr Texts texts[] = {
    {"cute", "Cute", "heart.fill", "Cute, cozy, soft, playful, and charming vistrels"},
    {"anime", "Anime", "sparkles", "Anime-inspired art, characters, and worlds"},
    {"gaming", "Gaming", "gamecontroller.fill", "Game worlds, characters, and action-heavy scenes"},
    {"fantasy", "Fantasy", "wand.and.stars", "Magic, dreamlike worlds, and mythical themes"},
    {"sci-fi", "Sci-Fi", "gyroscope", "Futuristic, cyberpunk, space, and sci-fi visuals"},
    {"nature", "Nature", "leaf.fill", "Landscapes, wildlife, animals, and natural scenery"},
    {"abstract", "Abstract", "scribble.variable", "Shapes, patterns, motion, and non-literal art"},
    {"technology", "Technology", "cpu.fill", "Digital art, interfaces, hardware, and tech themes"},
};
static_assert(std::size(texts) == EnumerationCases<VistrelInterest>::values.size());

} // namespace

QString toRaw(VistrelInterest interest)
{
    return QString::fromUtf8(texts[int(interest)].raw);
}

QString title(VistrelInterest interest)
{
    return QString::fromUtf8(texts[int(interest)].title);
}

QString symbol(VistrelInterest interest)
{
    return QString::fromUtf8(texts[int(interest)].symbol);
}

QString subtitle(VistrelInterest interest)
{
    return QString::fromUtf8(texts[int(interest)].subtitle);
}
