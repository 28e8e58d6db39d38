#include "AppBrowseEnvironment.h"

#include "Analytics.h"
#include "AppServices.h"
#include "AppSettings.h"
#include "CatalogManager.h"
#include "Router.h"
#include "SettingsWrite.h"
#include "VistrelEvent.h"

namespace {

template <typename E> QSet<E> asSet(const std::set<E>& values)
{
    return QSet<E>(values.cbegin(), values.cend());
}

template <typename E> std::set<E> asStdSet(const QSet<E>& values)
{
    return std::set<E>(values.cbegin(), values.cend());
}

} // namespace

AppBrowseEnvironment::AppBrowseEnvironment(AppServices& services, QObject* parent)
    : BrowseEnvironment(parent), services_(services), trending_(services.cloud())
{
}

BrowseFilters AppBrowseEnvironment::storedFilters(const Preferences& standard)
{
    BrowseFilters filters;
    filters.categories = asSet(standard.get(AppSettings::browseSelectedCategories()));
    filters.resolutions = asSet(standard.get(AppSettings::browseSelectedResolutions()));
    filters.formats = asSet(standard.get(AppSettings::browseSelectedFormats()));
    filters.colors = asSet(standard.get(AppSettings::browseSelectedColors()));
    filters.motionLevels = asSet(standard.get(AppSettings::browseSelectedMotionLevels()));
    filters.sortOption = standard.get(AppSettings::browseSortOption());
    return filters;
}

BrowseFilters AppBrowseEnvironment::storeFilters(const BrowseFilters& filters)
{
    Preferences& standard = services_.standard();
    const bool written = SettingsWrite::attempt(
        QStringLiteral("AppBrowseEnvironment: failed to store the browse filters"), &services_.alerts(), [&] {
            standard.set(AppSettings::browseSelectedCategories(), asStdSet(filters.categories));
            standard.set(AppSettings::browseSelectedResolutions(), asStdSet(filters.resolutions));
            standard.set(AppSettings::browseSelectedFormats(), asStdSet(filters.formats));
            standard.set(AppSettings::browseSelectedColors(), asStdSet(filters.colors));
            standard.set(AppSettings::browseSelectedMotionLevels(), asStdSet(filters.motionLevels));
            standard.set(AppSettings::browseSortOption(), filters.sortOption);
        });
    return written ? filters : storedFilters(standard);
}

TagBlocking AppBrowseEnvironment::tagBlocking() const
{
    const Preferences& standard = services_.standard();
    return TagBlocking(standard.get(AppSettings::enableTagBlocking()),
                       standard.get(AppSettings::blockedTags()));
}

CloudKitManager& AppBrowseEnvironment::cloud()
{
    return services_.cloud();
}

QCoro::Task<QStringList> AppBrowseEnvironment::searchSuggestions(const QString& prefix, int limit)
{
    const QString text = prefix;
    auto fetching = services_.catalogManager().fetchSearchIndexes(text, limit);
    co_return co_await fetching;
}

void AppBrowseEnvironment::openDetailSequence(const QList<VistrelRecord>& records,
                                              const QString& selectedRecordName)
{
    services_.router().push(
        BrowserRoute::vistrelDetailSequence(VistrelDetailSequence(records, selectedRecordName)));
}

void AppBrowseEnvironment::openSearch(const QString& query, bool replacingLast)
{
    if (replacingLast) {
        services_.router().replaceLast(BrowserRoute::search(query));
    } else {
        services_.router().push(BrowserRoute::search(query));
    }
}

void AppBrowseEnvironment::searched(const QString& term)
{
    trackEvent(VistrelEvent::searched,
               std::map<VistrelEventProperty, QVariant>{{VistrelEventProperty::searchTerm, term}});
}
