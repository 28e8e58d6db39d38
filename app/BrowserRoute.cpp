#include "BrowserRoute.h"

#include <QUrl>

namespace {

struct Texts {
    const char* name;
    const char* id;
    const char* title;
    const char* symbol;
};

// name, id (or its prefix), title (or its fallback) and symbol of each kind, in declaration order.
constexpr Texts texts[] = {
    {"library", "library", "Library", "play.rectangle.on.rectangle"},
    {"feedback", "feedback", "Feedback", "megaphone"},
    {"settings", "settings", "Settings", "gearshape"},
    {"discover", "discover", "Discover", "star"},
    {"browse", "browse", "Browse", "square.grid.2x2"},
    {"browse_section_query", "browseQuery:", "", "square.grid.2x2"},
    {"newest", "newest", "Newest", "clock"},
    {"browse_category", "browseCategory:", "Browse", "square.grid.2x2"},
    {"editor", "editor", "Editor", "plus.rectangle"},
    {"search", "search:", "", "magnifyingglass"},
    {"vistrel_detail", "vistrel:", "Vistrel", "photo"},
    {"vistrel_detail", "vistrelSequence:", "Vistrel", "photo"},
    {"user_profile", "profile:", "User Profile", "person.circle"},
    {"playlists", "playlists", "Playlists", "rectangle.stack"},
    {"playlist_detail", "playlistDetail:", "Playlist", "rectangle.stack.badge.play"},
};
static_assert(std::size(texts) == size_t(BrowserRoute::Kind::playlistDetail) + 1);

const Texts& textsOf(BrowserRoute::Kind kind)
{
    return texts[size_t(kind)];
}

} // namespace

const QList<BrowserRoute>& BrowserRoute::topLevelRoutes()
{
    static const QList<BrowserRoute> routes{library(), feedback(), settings(), discover(),
                                            browse(),  newest(),   editor(),   playlists()};
    return routes;
}

BrowserRoute BrowserRoute::browseSectionQuery(const BrowseSectionQuery& query)
{
    return BrowserRoute(Kind::browseSectionQuery, query);
}

BrowserRoute BrowserRoute::browseCategory(const QString& slug)
{
    return BrowserRoute(Kind::browseCategory, slug);
}

BrowserRoute BrowserRoute::search(const QString& text)
{
    return BrowserRoute(Kind::search, text);
}

BrowserRoute BrowserRoute::vistrelDetail(const VistrelRecord& vistrel)
{
    return BrowserRoute(Kind::vistrelDetail, vistrel);
}

BrowserRoute BrowserRoute::vistrelDetailSequence(const VistrelDetailSequence& sequence)
{
    return BrowserRoute(Kind::vistrelDetailSequence, sequence);
}

BrowserRoute BrowserRoute::userProfile(const QString& recordName)
{
    return BrowserRoute(Kind::userProfile, recordName);
}

BrowserRoute BrowserRoute::playlistDetail(const QUuid& playlist)
{
    return BrowserRoute(Kind::playlistDetail, playlist);
}

QString BrowserRoute::text() const
{
    const QString* value = std::get_if<QString>(&payload_);
    return value ? *value : QString();
}

QUuid BrowserRoute::playlist() const
{
    const QUuid* value = std::get_if<QUuid>(&payload_);
    return value ? *value : QUuid();
}

QString BrowserRoute::name() const
{
    return QString::fromLatin1(textsOf(kind_).name);
}

QString BrowserRoute::id() const
{
    const QString prefix = QString::fromLatin1(textsOf(kind_).id);
    switch (kind_) {
    case Kind::browseSectionQuery:
        return prefix + query()->route();
    case Kind::browseCategory:
    case Kind::search:
    case Kind::userProfile:
        return prefix + text();
    case Kind::vistrelDetail:
        return prefix + vistrel()->recordID().recordName;
    case Kind::vistrelDetailSequence:
        return prefix + sequence()->selectedVistrelID + QLatin1Char(':') +
               QString::number(sequence()->vistrels.size());
    case Kind::playlistDetail:
        return prefix + playlist().toString(QUuid::WithoutBraces).toUpper();
    default:
        return prefix;
    }
}

QString BrowserRoute::title() const
{
    const QString fallback = QString::fromLatin1(textsOf(kind_).title);
    switch (kind_) {
    case Kind::browseSectionQuery:
        return query()->displayTitle();
    case Kind::browseCategory: {
        const std::optional<VistrelCategory> matched = category(text());
        return matched ? ::title(*matched) : fallback;
    }
    case Kind::search:
        return text();
    case Kind::vistrelDetail:
        return vistrel()->title().value_or(fallback);
    case Kind::vistrelDetailSequence: {
        const std::optional<VistrelRecord> selected = sequence()->selectedVistrel();
        return selected ? selected->title().value_or(fallback) : fallback;
    }
    default:
        return fallback;
    }
}

QString BrowserRoute::symbolName() const
{
    if (kind_ == Kind::browseCategory) {
        if (const std::optional<VistrelCategory> matched = category(text())) {
            return symbol(*matched);
        }
    }
    return QString::fromLatin1(textsOf(kind_).symbol);
}

std::optional<VistrelCategory> BrowserRoute::category(const QString& forSlug)
{
    for (const VistrelCategory candidate : allCases<VistrelCategory>()) {
        if (toRaw(candidate).toLower() == forSlug) {
            return candidate;
        }
    }
    return std::nullopt;
}

QStringList BrowserRoute::keywords(const QString& forCategorySlug)
{
    QString decoded = QUrl::fromPercentEncoding(forCategorySlug.toUtf8());
    if (decoded.contains(QChar::ReplacementCharacter) &&
        !forCategorySlug.contains(QChar::ReplacementCharacter)) {
        decoded = forCategorySlug;
    }
    const QString text = decoded.replace(QLatin1Char('-'), QLatin1Char(' ')).trimmed();
    if (text.isEmpty()) {
        return {};
    }
    if (text.toLower() == QLatin1String("kawaii")) {
        return {QStringLiteral("cute"), QStringLiteral("kawaii")};
    }
    return {text};
}

size_t qHash(const BrowserRoute& route, size_t seed) noexcept
{
    seed = qHash(uint(route.kind_), seed);
    return std::visit(
        [seed](const auto& payload) -> size_t {
            using Payload = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Payload, std::monostate>) {
                return seed;
            } else {
                return qHash(payload, seed);
            }
        },
        route.payload_);
}
