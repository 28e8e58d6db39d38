/*
 * Turns a route into the name of a page, the property map that page starts with and an identity
 * string. page() fills in defaults that suit a route with nothing to carry, and its switch then
 * replaces what differs for the route's kind. The five Browse kinds pass through browseArguments()
 * and BrowsePageModel to get their properties. toVariantMap() hands the finished value on under
 * three string keys.
 */
#include "BrowserDestination.h"

#include "AppBrowseEnvironment.h"
#include "BrowsePageModel.h"

namespace {

// Both detail kinds use this one shape: a single vistrel becomes a list of one with itself
// selected.
QVariantMap detail(const QList<VistrelRecord>& vistrels, const QString& selectedVistrelID)
{
    QVariantList records;
    for (const VistrelRecord& vistrel : vistrels) {
        records.append(QVariant::fromValue(vistrel));
    }
    return {{QStringLiteral("vistrels"), records}, {QStringLiteral("selectedVistrelID"), selectedVistrelID}};
}

} // namespace

BrowseEnvironment::Arguments BrowserDestination::browseArguments(const BrowserRoute& route)
{
    BrowseEnvironment::Arguments arguments;
    switch (route.kind()) {
    case BrowserRoute::Kind::newest:
        arguments.initialSortOption = BrowseSortOption::mostRecent;
        break;
    case BrowserRoute::Kind::search:
        arguments.searchQuery = route.text();
        break;
    case BrowserRoute::Kind::browseCategory: {
        // A name that matches no category leaves the set empty, and the empty set is still passed
        // on.
        QSet<VistrelCategory> categories;
        if (const std::optional<VistrelCategory> category = BrowserRoute::category(route.text())) {
            categories.insert(*category);
        }
        arguments.initialCategories = categories;
        break;
    }
    case BrowserRoute::Kind::browseSectionQuery:
        // A route of this kind must carry a query, since it is dereferenced here without a test.
        arguments.sectionQuery = *route.query();
        break;
    default:
        break;
    }
    return arguments;
}

BrowserDestination BrowserDestination::page(const BrowserRoute& route, const Preferences& defaults)
{
    const QString browsePage = QStringLiteral("page:") + BrowserRoute::browse().name();
    BrowserDestination made{QStringLiteral("page:") + route.name(), {}, route.id()};
    switch (route.kind()) {
    case BrowserRoute::Kind::browse:
    case BrowserRoute::Kind::newest:
    case BrowserRoute::Kind::search:
    case BrowserRoute::Kind::browseCategory:
    case BrowserRoute::Kind::browseSectionQuery:
        // The component is shared but the identity stays route.id(), so Browse routes with
        // different ids are still different pages.
        made.component = browsePage;
        // The stored filters go in as a callable, so they are read when setup() asks for them and
        // not before.
        made.properties = BrowsePageModel::properties(BrowsePageModel::setup(
            browseArguments(route), [&defaults] { return AppBrowseEnvironment::storedFilters(defaults); }));
        break;
    case BrowserRoute::Kind::vistrelDetail: {
        const QString name = route.vistrel()->recordID().recordName;
        made.properties = detail({*route.vistrel()}, name);
        made.identity = QStringLiteral("vistrel:") + name;
        break;
    }
    case BrowserRoute::Kind::vistrelDetailSequence: {
        const VistrelDetailSequence& sequence = *route.sequence();
        QStringList names;
        for (const VistrelRecord& vistrel : sequence.vistrels) {
            names.append(vistrel.recordID().recordName);
        }
        made.properties = detail(sequence.vistrels, sequence.selectedVistrelID);
        // Vistrels a and b with b selected give "vistrelSequence:b:a,b", so another selection or
        // another order is another identity.
        made.identity = QStringLiteral("vistrelSequence:") + sequence.selectedVistrelID + QLatin1Char(':') +
                        names.join(QLatin1Char(','));
        break;
    }
    case BrowserRoute::Kind::userProfile:
        made.properties = {{QStringLiteral("userId"), route.text()}};
        break;
    case BrowserRoute::Kind::playlistDetail:
        made.properties = {{QStringLiteral("playlistId"), route.playlist().toString(QUuid::WithoutBraces)}};
        break;
    // Naming these kinds instead of writing a default lets a compiler's switch warning point at a
    // kind added later.
    case BrowserRoute::Kind::library:
    case BrowserRoute::Kind::feedback:
    case BrowserRoute::Kind::settings:
    case BrowserRoute::Kind::discover:
    case BrowserRoute::Kind::editor:
    case BrowserRoute::Kind::playlists:
        break;
    }
    return made;
}

QVariantMap BrowserDestination::toVariantMap() const
{
    return {{QStringLiteral("component"), component},
            {QStringLiteral("properties"), properties},
            {QStringLiteral("identity"), identity}};
}
