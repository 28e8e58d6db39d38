#include "VistrelCategory.h"

namespace {

struct Texts {
    const char* raw;
    const char* title;
    const char* symbol;
    const char* details;
};

constexpr Texts texts[] = {
    {"abstract", "Abstract", "scribble.variable", "Abstract art and geometric patterns"},
    {"anime", "Anime", "a.square", "Anime and manga artwork"},
    {"gaming", "Gaming", "gamecontroller", "Video game scenes and characters"},
    {"fantasy", "Fantasy", "scroll", "Fantasy worlds, dragons, and magic"},
    {"movies-tv", "Movies & TV", "video", "Movies, TV shows, and cinematic scenes"},
    {"music", "Music", "music.mic", "Music artists, concerts, and album art"},
    {"sci-fi", "Sci-Fi", "gyroscope", "Science fiction, space, and futuristic themes"},
    {"animals", "Animals", "pawprint", "Wildlife, pets, and nature"},
    {"landscape", "Landscape", "mountain.2", "Natural landscapes, cities, and scenery"},
    {"sports", "Sports", "car", "Sports, racing, and athletic scenes"},
    {"technology", "Technology", "applelogo", "Tech products, software, and digital art"},
    {"other", "Other", "drop", "Miscellaneous and uncategorized vistrels"},
};
static_assert(std::size(texts) == EnumerationCases<VistrelCategory>::values.size());

} // namespace

QString toRaw(VistrelCategory category)
{
    return QString::fromUtf8(texts[int(category)].raw);
}

QString title(VistrelCategory category)
{
    return QString::fromUtf8(texts[int(category)].title);
}

QString symbol(VistrelCategory category)
{
    return QString::fromUtf8(texts[int(category)].symbol);
}

QString details(VistrelCategory category)
{
    return QString::fromUtf8(texts[int(category)].details);
}
