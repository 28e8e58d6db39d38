#include "PlaylistPresentation.h"

#include "PlaylistManager.h"

std::optional<QUrl> PlaylistPresentation::artworkUrl(const Playlist& playlist)
{
    if (playlist.artworkURL) {
        return playlist.artworkURL;
    }
    if (!playlist.items.isEmpty()) {
        return playlist.items.first().thumbnailUrl;
    }
    return std::nullopt;
}

QUrl PlaylistPresentation::localArtworkUrl(const Playlist& playlist)
{
    return localOnly(artworkUrl(playlist).value_or(QUrl()));
}

QString PlaylistPresentation::itemCountText(qsizetype count)
{
    return QString::number(count) + QStringLiteral(" vistrel") +
           (count == 1 ? QString() : QStringLiteral("s"));
}

bool PlaylistPresentation::isFavorites(const Playlist& playlist)
{
    return playlist.id == PlaylistManager::favoritesPlaylistID;
}

QString PlaylistPresentation::trimmedName(const QString& name)
{
    // Line breaks go too: a name of only line breaks would be stored as an invisible name.
    const auto isTrimmed = [](QChar character) {
        return character.category() == QChar::Separator_Space || character == QLatin1Char('\t') ||
               character == QLatin1Char('\n') || character == QLatin1Char('\r') ||
               character.category() == QChar::Separator_Line ||
               character.category() == QChar::Separator_Paragraph;
    };
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && isTrimmed(name.at(start))) {
        ++start;
    }
    while (end > start && isTrimmed(name.at(end - 1))) {
        --end;
    }
    return name.mid(start, end - start);
}
