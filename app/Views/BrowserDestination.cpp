#include "BrowserDestination.h"

#include "AppSettings.h"

namespace {

template <typename E> QStringList rawValues(const std::set<E>& values)
{
    QStringList raw;
    for (const E& value : values) {
        raw.append(toRaw(value));
    }
    return raw;
}

// The Browse page's start: no filters, newest first, nothing persisted.
QVariantMap cleanBrowse()
{
    return {{QStringLiteral("persistsFilters"), false},
            {QStringLiteral("selectedCategories"), QStringList()},
            {QStringLiteral("selectedResolutions"), QStringList()},
            {QStringLiteral("selectedFormats"), QStringList()},
            {QStringLiteral("selectedColors"), QStringList()},
            {QStringLiteral("selectedMotionLevels"), QStringList()},
            {QStringLiteral("sortOption"), toRaw(BrowseSortOption::mostRecent)}};
}

QVariantMap detail(const QList<VistrelRecord>& vistrels, const QString& selectedVistrelID)
{
    QVariantList records;
    for (const VistrelRecord& vistrel : vistrels) {
        records.append(QVariant::fromValue(vistrel));
    }
    return {{QStringLiteral("vistrels"), records}, {QStringLiteral("selectedVistrelID"), selectedVistrelID}};
}

} // namespace

BrowserDestination BrowserDestination::page(const BrowserRoute& route, const Preferences& defaults)
{
    const QString browsePage = QStringLiteral("page:") + BrowserRoute::browse().name();
    BrowserDestination made{QStringLiteral("page:") + route.name(), {}, route.id()};
    switch (route.kind()) {
    case BrowserRoute::Kind::browse:
        made.properties = {
            {QStringLiteral("persistsFilters"), true},
            {QStringLiteral("selectedCategories"),
             rawValues(defaults.get(AppSettings::browseSelectedCategories()))},
            {QStringLiteral("selectedResolutions"),
             rawValues(defaults.get(AppSettings::browseSelectedResolutions()))},
            {QStringLiteral("selectedFormats"),
             rawValues(defaults.get(AppSettings::browseSelectedFormats()))},
            {QStringLiteral("selectedColors"), rawValues(defaults.get(AppSettings::browseSelectedColors()))},
            {QStringLiteral("selectedMotionLevels"),
             rawValues(defaults.get(AppSettings::browseSelectedMotionLevels()))},
            {QStringLiteral("sortOption"), toRaw(defaults.get(AppSettings::browseSortOption()))}};
        break;
    case BrowserRoute::Kind::newest:
        made.component = browsePage;
        made.properties = cleanBrowse();
        break;
    case BrowserRoute::Kind::search:
        made.component = browsePage;
        made.properties = cleanBrowse();
        // Empty text too: a search for nothing, not no search.
        made.properties.insert(QStringLiteral("searchQuery"), route.text());
        break;
    case BrowserRoute::Kind::browseCategory: {
        made.component = browsePage;
        made.properties = cleanBrowse();
        const std::optional<VistrelCategory> category = BrowserRoute::category(route.text());
        made.properties.insert(QStringLiteral("selectedCategories"),
                               category ? QStringList{toRaw(*category)} : QStringList());
        break;
    }
    case BrowserRoute::Kind::browseSectionQuery:
        made.component = browsePage;
        made.properties = cleanBrowse();
        made.properties.insert(QStringLiteral("sectionQuery"), route.query()->route());
        made.properties.insert(QStringLiteral("selectedCategories"), route.query()->categoryIdentifiers);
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
