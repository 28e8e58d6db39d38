#pragma once

#include "BrowseSectionQuery.h"
#include "VistrelCategory.h"
#include "VistrelDetailSequence.h"
#include "VistrelRecord.h"

#include <QUuid>
#include <variant>

// A page of the main window: a top-level page, or one pushed on top of it with what it shows.
class BrowserRoute {
public:
    // In declaration order: the position feeds the hash.
    enum class Kind {
        library,
        feedback,
        settings,
        discover,
        browse,
        browseSectionQuery,
        newest,
        browseCategory,
        editor,
        search,
        vistrelDetail,
        vistrelDetailSequence,
        userProfile,
        playlists,
        playlistDetail
    };

    static BrowserRoute library() { return BrowserRoute(Kind::library); }
    static BrowserRoute feedback() { return BrowserRoute(Kind::feedback); }
    static BrowserRoute settings() { return BrowserRoute(Kind::settings); }
    static BrowserRoute discover() { return BrowserRoute(Kind::discover); }
    static BrowserRoute browse() { return BrowserRoute(Kind::browse); }
    static BrowserRoute newest() { return BrowserRoute(Kind::newest); }
    static BrowserRoute editor() { return BrowserRoute(Kind::editor); }
    static BrowserRoute playlists() { return BrowserRoute(Kind::playlists); }
    // The pages without payload, which the sidebar and the links open by case name.
    static const QList<BrowserRoute>& topLevelRoutes();
    static BrowserRoute browseSectionQuery(const BrowseSectionQuery& query);
    static BrowserRoute browseCategory(const QString& slug);
    static BrowserRoute search(const QString& text);
    static BrowserRoute vistrelDetail(const VistrelRecord& vistrel);
    static BrowserRoute vistrelDetailSequence(const VistrelDetailSequence& sequence);
    static BrowserRoute userProfile(const QString& recordName);
    static BrowserRoute playlistDetail(const QUuid& playlist);

    Kind kind() const { return kind_; }
    // The slug, the search text or the user's record name of the routes that carry one.
    QString text() const;
    const BrowseSectionQuery* query() const { return std::get_if<BrowseSectionQuery>(&payload_); }
    const VistrelRecord* vistrel() const { return std::get_if<VistrelRecord>(&payload_); }
    const VistrelDetailSequence* sequence() const { return std::get_if<VistrelDetailSequence>(&payload_); }
    QUuid playlist() const;

    // The page name analytics records.
    QString name() const;
    // The route's identity, also written in log lines.
    QString id() const;
    QString logDescription() const { return id(); }
    QString title() const;
    QString symbolName() const;

    // The category whose lower-cased raw value is the slug, exactly.
    static std::optional<VistrelCategory> category(const QString& forSlug);
    // The keywords a category slug that names no category stands for; none for an empty slug.
    static QStringList keywords(const QString& forCategorySlug);

    bool operator==(const BrowserRoute&) const = default;

private:
    using Payload = std::variant<std::monostate, QString, BrowseSectionQuery, VistrelRecord,
                                 VistrelDetailSequence, QUuid>;

    explicit BrowserRoute(Kind kind, Payload payload = {}) : kind_(kind), payload_(std::move(payload)) {}

    Kind kind_;
    Payload payload_;

    friend size_t qHash(const BrowserRoute& route, size_t seed) noexcept;
};

size_t qHash(const BrowserRoute& route, size_t seed = 0) noexcept;
