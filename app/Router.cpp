#include "Router.h"

#include "Analytics.h"
#include "AppSettings.h"
#include "BrowserDestination.h"
#include "StandardOutput.h"

#include <algorithm>

Router::Router(CatalogManager* catalogManager, QObject* parent)
    : QObject(parent), catalogManager_(catalogManager)
{
    Analytics::trackPage(currentBaseRoute_.name());
}

void Router::setBrowserRoute(const QList<BrowserRoute>& path)
{
    const QList<BrowserRoute> kept = path.mid(std::max<qsizetype>(path.size() - maximumStackDepth, 0));
    if (browserRoute_ == kept) {
        return;
    }
    browserRoute_ = kept;
    pathDescription_.clear();
    for (const BrowserRoute& route : browserRoute_) {
        pathDescription_.append(describe(route));
    }
    emit browserRouteChanged();
}

void Router::setCurrentBaseRoute(const BrowserRoute& route)
{
    if (!(currentBaseRoute_ == route)) {
        currentBaseRoute_ = route;
        emit currentBaseRouteChanged();
    }
}

void Router::setPublishVistrel(const QString& vistrelID)
{
    if (publishVistrel_ != vistrelID) {
        publishVistrel_ = vistrelID;
        emit publishVistrelChanged();
    }
}

void Router::setInspectorWidth(double width)
{
    if (inspectorWidth_ != width) {
        inspectorWidth_ = width;
        emit inspectorWidthChanged();
    }
}

void Router::navigate(const BrowserRoute& to)
{
    setBrowserRoute({});
    setCurrentBaseRoute(to);
    Analytics::trackPage(to.name());
}

void Router::showDetail(const QString& forPath)
{
    const std::optional<BrowserRoute> detail = route(forPath);
    if (!detail) {
        StandardOutput::print(QStringLiteral("Unsupported browser detail route: ") + forPath);
        return;
    }
    show(*detail);
}

void Router::show(const BrowserRoute& route)
{
    const BrowserRoute& shown = browserRoute_.isEmpty() ? currentBaseRoute_ : browserRoute_.last();
    // By identity: a vistrel fetched again for a second link is another record of the same page.
    if (shown.id() != route.id()) {
        push(route);
    }
}

void Router::push(const BrowserRoute& route)
{
    setBrowserRoute(browserRoute_ + QList<BrowserRoute>{route});
    Analytics::trackPage(route.name());
}

void Router::replaceLast(const BrowserRoute& with)
{
    QList<BrowserRoute> path = browserRoute_;
    if (!path.isEmpty()) {
        path.removeLast();
    }
    path.append(with);
    setBrowserRoute(path);
    Analytics::trackPage(with.name());
}

bool Router::navigateTo(const QString& caseName)
{
    for (const BrowserRoute& route : BrowserRoute::topLevelRoutes()) {
        if (route.name() == caseName) {
            navigate(route);
            return true;
        }
    }
    return false;
}

bool Router::pop()
{
    if (browserRoute_.isEmpty()) {
        return false;
    }
    setBrowserRoute(browserRoute_.mid(0, browserRoute_.size() - 1));
    return true;
}

QVariantList Router::topLevelRouteDescriptions() const
{
    QVariantList described;
    for (const BrowserRoute& route : BrowserRoute::topLevelRoutes()) {
        described.append(describe(route));
    }
    return described;
}

QVariantMap Router::describe(const BrowserRoute& route)
{
    return {{QStringLiteral("name"), route.name()},
            {QStringLiteral("id"), route.id()},
            {QStringLiteral("title"), route.title()},
            {QStringLiteral("symbolName"), route.symbolName()},
            {QStringLiteral("destination"), BrowserDestination::page(route, AppSettings::defaults()).toVariantMap()}};
}

std::optional<BrowserRoute> Router::route(const QString& forDetailPath)
{
    const QString& path = forDetailPath;
    if (const std::optional<BrowseSectionQuery> query = BrowseSectionQuery::fromRoute(path)) {
        return BrowserRoute::browseSectionQuery(*query);
    }
    if (path == QLatin1String("/vistrels/newest")) {
        return BrowserRoute::newest();
    }
    const QLatin1String searchPrefix("/search/");
    if (path.startsWith(searchPrefix) && path.size() > searchPrefix.size()) {
        return BrowserRoute::search(
            path.mid(searchPrefix.size()).replace(QLatin1Char('-'), QLatin1Char(' ')));
    }
    const QLatin1String categoryPrefix("/category/");
    if (!path.startsWith(categoryPrefix)) {
        return std::nullopt;
    }
    const QString slug = path.mid(categoryPrefix.size());
    if (BrowserRoute::category(slug)) {
        return BrowserRoute::browseCategory(slug);
    }
    const QStringList keywords = BrowserRoute::keywords(slug);
    if (keywords.isEmpty()) {
        return std::nullopt;
    }
    return BrowserRoute::browseSectionQuery(BrowseSectionQuery({}, keywords, std::nullopt));
}
