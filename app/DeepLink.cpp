#include "DeepLink.h"

#include "IdentifierError.h"
#include "IdentifierValidator.h"
#include "SimpleError.h"

#include <QUrl>

namespace {

QString validName(const QString& name)
{
    try {
        validateIdentifier(name);
    } catch (const IdentifierError& error) {
        throw SimpleError(error.localizedDescription());
    }
    return name;
}

QString actionName(DeepLink::Action action)
{
    switch (action) {
    case DeepLink::Action::activate:
        return QStringLiteral("activate");
    case DeepLink::Action::navigate:
        return QStringLiteral("navigate");
    case DeepLink::Action::push:
        return QStringLiteral("push");
    case DeepLink::Action::fetchVistrel:
        return QStringLiteral("fetchVistrel");
    case DeepLink::Action::showDetail:
        return QStringLiteral("showDetail");
    }
    return {};
}

} // namespace

DeepLink DeepLink::fromUrl(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme() != QLatin1String("vistrel")) {
        throw SimpleError(QStringLiteral("Not a vistrel link: %1").arg(url));
    }
    const QString host = parsed.host();
    const QString path = parsed.path(QUrl::FullyDecoded);
    if (host == QLatin1String("library") && (path.isEmpty() || path == QLatin1String("/"))) {
        return {};
    }
    if (host == QLatin1String("route") && path.startsWith(QLatin1Char('/'))) {
        return fromRoute(path.mid(1));
    }
    if (host == QLatin1String("detail") && path.size() > 1) {
        DeepLink link;
        link.action = Action::showDetail;
        link.payload = parsed.path(QUrl::FullyEncoded);
        if (parsed.hasQuery()) {
            link.payload += QLatin1Char('?') + parsed.query(QUrl::FullyEncoded);
        }
        return link;
    }
    throw SimpleError(QStringLiteral("Unsupported vistrel link: %1").arg(url));
}

DeepLink DeepLink::fromRoute(const QString& route)
{
    for (const BrowserRoute& candidate : BrowserRoute::topLevelRoutes()) {
        if (candidate.name() == route) {
            return {Action::navigate, candidate, {}};
        }
    }
    const qsizetype colon = route.indexOf(QLatin1Char(':'));
    const QString kind = route.left(colon);
    const QString payload = colon < 0 ? QString() : route.mid(colon + 1);
    if (colon > 0 && !payload.isEmpty()) {
        if (kind == QLatin1String("browseCategory")) {
            // The page of a name that is no category would list every vistrel, as if unfiltered.
            if (!BrowserRoute::category(payload)) {
                throw SimpleError(QStringLiteral("Unknown category: %1").arg(payload));
            }
            return {Action::push, BrowserRoute::browseCategory(payload), {}};
        }
        if (kind == QLatin1String("search")) {
            return {Action::push, BrowserRoute::search(payload), {}};
        }
        if (kind == QLatin1String("vistrelDetail")) {
            return {Action::fetchVistrel, std::nullopt, validName(payload)};
        }
        if (kind == QLatin1String("userProfile")) {
            return {Action::push, BrowserRoute::userProfile(validName(payload)), {}};
        }
        if (kind == QLatin1String("playlistDetail")) {
            const QUuid playlist = QUuid::fromString(payload);
            if (playlist.isNull()) {
                throw SimpleError(QStringLiteral("Not a playlist identifier: %1").arg(payload));
            }
            return {Action::push, BrowserRoute::playlistDetail(playlist), {}};
        }
    }
    throw SimpleError(QStringLiteral("Unknown route: %1").arg(route));
}

QJsonObject DeepLink::toJson() const
{
    QJsonObject json{{QStringLiteral("action"), actionName(action)}};
    if (route) {
        json.insert(QStringLiteral("route"), QJsonObject{{QStringLiteral("id"), route->id()},
                                                         {QStringLiteral("name"), route->name()},
                                                         {QStringLiteral("title"), route->title()}});
    }
    if (!payload.isEmpty()) {
        json.insert(QStringLiteral("payload"), payload);
    }
    return json;
}
