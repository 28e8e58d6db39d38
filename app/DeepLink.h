#pragma once

#include "BrowserRoute.h"

#include <QJsonObject>

// What a link from outside, or the --open-route option, asks of the running application.
//
// "vistrel://library" only activates it. "vistrel://route/ROUTE" and --open-route ROUTE take a route:
// a top-level page by its case name ("library", "settings", ...) or "case:payload" for a page pushed on
// top of the current one ("browseCategory:anime", "search:neon", "vistrelDetail:<record>",
// "userProfile:<record>", "playlistDetail:<UUID>"); a category is named by its raw value, lower-cased.
// "vistrel://detail/<path>[?query]" opens what a shelf section's detail path names.
struct DeepLink {
    enum class Action { activate, navigate, push, fetchVistrel, showDetail };

    Action action = Action::activate;
    // The page for navigate and push.
    std::optional<BrowserRoute> route;
    // The record name for fetchVistrel, the detail path for showDetail.
    QString payload;

    // Throws SimpleError (one line) for a link this application does not open.
    static DeepLink fromUrl(const QString& url);
    static DeepLink fromRoute(const QString& route);

    // {"action": ..., "route": {"id", "name", "title"}, "payload": ...}, the parts that apply.
    QJsonObject toJson() const;
};
