#include "BrowsePageModel.h"

#include "CloudKitManager.h"

namespace {

const QString categoriesSection = QStringLiteral("categories");
const QString colorsSection = QStringLiteral("colors");
const QString motionSection = QStringLiteral("motionLevels");
const QString resolutionsSection = QStringLiteral("resolutions");
const QString formatsSection = QStringLiteral("formats");

template <typename E> void toggled(QSet<E>& set, const QString& raw)
{
    if (const std::optional<E> value = fromRaw<E>(raw)) {
        if (!set.remove(*value)) {
            set.insert(*value);
        }
    }
}

// In declaration order, so that equal sets read alike.
template <typename E> QStringList raws(const QSet<E>& set)
{
    QStringList result;
    for (const E value : allCases<E>()) {
        if (set.contains(value)) {
            result.append(toRaw(value));
        }
    }
    return result;
}

template <typename E> QSet<E> fromRaws(const QVariant& raws)
{
    QSet<E> result;
    for (const QString& raw : raws.toStringList()) {
        if (const std::optional<E> value = fromRaw<E>(raw)) {
            result.insert(*value);
        }
    }
    return result;
}

const QString searchQueryKey = QStringLiteral("searchQuery");
const QString sectionQueryKey = QStringLiteral("sectionQuery");
const QString persistsFiltersKey = QStringLiteral("persistsFilters");
const QString categoriesKey = QStringLiteral("selectedCategories");
const QString resolutionsKey = QStringLiteral("selectedResolutions");
const QString formatsKey = QStringLiteral("selectedFormats");
const QString colorsKey = QStringLiteral("selectedColors");
const QString motionLevelsKey = QStringLiteral("selectedMotionLevels");
const QString sortOptionKey = QStringLiteral("sortOption");

QVariantMap option(const QString& raw, const QString& title, const QString& tooltip = {})
{
    return {
        {QStringLiteral("raw"), raw}, {QStringLiteral("title"), title}, {QStringLiteral("tooltip"), tooltip}};
}

QVariantMap section(const QString& key, const QString& title, const QVariantList& options)
{
    return {
        {QStringLiteral("key"), key}, {QStringLiteral("title"), title}, {QStringLiteral("options"), options}};
}

} // namespace

BrowsePageModel::BrowsePageModel(QObject* parent) : QObject(parent) {}

BrowsePageModel::~BrowsePageModel()
{
    // A load still waiting for the cloud resumes in the source and its catalog service: both stay until
    // the last one has ended.
    if (dataSource_ && dataSource_->hasRunningLoads()) {
        BrowseDataSource* source = dataSource_.release();
        CatalogService* catalog = catalog_.release();
        source->disconnect(this);
        connect(source, &BrowseDataSource::allLoadsEnded, source, [source, catalog] {
            source->deleteLater();
            catalog->deleteLater();
        });
    }
}

BrowsePageModel::Setup BrowsePageModel::setup(const BrowseEnvironment::Arguments& arguments,
                                              const std::function<BrowseFilters()>& stored)
{
    Setup made;
    made.searchQuery = arguments.searchQuery;
    made.sectionQuery = arguments.sectionQuery;
    QSet<VistrelCategory> sectionCategories;
    if (arguments.sectionQuery) {
        for (const QString& identifier : arguments.sectionQuery->categoryIdentifiers) {
            for (const VistrelCategory category : allCases<VistrelCategory>()) {
                if (toRaw(category).toLower() == identifier) {
                    sectionCategories.insert(category);
                    break;
                }
            }
        }
    }
    made.persistsFilters =
        arguments.persistsFilters.value_or(!arguments.searchQuery && !arguments.sectionQuery &&
                                           !arguments.initialCategories && !arguments.initialSortOption);
    const BrowseFilters storedFilters = made.persistsFilters ? stored() : BrowseFilters();
    if (made.persistsFilters) {
        made.filters = storedFilters;
    } else {
        made.filters.categories = arguments.initialCategories.value_or(sectionCategories);
    }
    if (arguments.initialSortOption) {
        made.filters.sortOption = *arguments.initialSortOption;
    } else if (!made.persistsFilters || (arguments.sectionQuery && arguments.sectionQuery->sort)) {
        made.filters.sortOption = BrowseSortOption::mostRecent;
    } else {
        made.filters.sortOption = storedFilters.sortOption;
    }
    return made;
}

QVariantMap BrowsePageModel::properties(const Setup& setup)
{
    QVariantMap made{{persistsFiltersKey, setup.persistsFilters},
                     {categoriesKey, raws(setup.filters.categories)},
                     {resolutionsKey, raws(setup.filters.resolutions)},
                     {formatsKey, raws(setup.filters.formats)},
                     {colorsKey, raws(setup.filters.colors)},
                     {motionLevelsKey, raws(setup.filters.motionLevels)},
                     {sortOptionKey, toRaw(setup.filters.sortOption)}};
    if (setup.searchQuery) {
        made.insert(searchQueryKey, *setup.searchQuery);
    }
    if (setup.sectionQuery) {
        made.insert(sectionQueryKey, setup.sectionQuery->route());
    }
    return made;
}

BrowsePageModel::Setup BrowsePageModel::fromProperties(const QVariantMap& properties)
{
    Setup made;
    // QML hands an absent search over as undefined or null: only a text, even an empty one, is a search.
    if (const QVariant search = properties.value(searchQueryKey); search.typeId() == QMetaType::QString) {
        made.searchQuery = search.toString();
    }
    made.sectionQuery = BrowseSectionQuery::fromRoute(properties.value(sectionQueryKey).toString());
    made.persistsFilters = properties.value(persistsFiltersKey).toBool();
    made.filters.categories = fromRaws<VistrelCategory>(properties.value(categoriesKey));
    made.filters.resolutions = fromRaws<VistrelResolution>(properties.value(resolutionsKey));
    made.filters.formats = fromRaws<VistrelFormat>(properties.value(formatsKey));
    made.filters.colors = fromRaws<FilterColor>(properties.value(colorsKey));
    made.filters.motionLevels = fromRaws<MotionLevel>(properties.value(motionLevelsKey));
    made.filters.sortOption = fromRaw<BrowseSortOption>(properties.value(sortOptionKey).toString())
                                  .value_or(BrowseSortOption::mostRecent);
    return made;
}

QString BrowsePageModel::title(const std::optional<QString>& searchQuery,
                               const std::optional<BrowseSectionQuery>& sectionQuery,
                               const BrowseFilters& filters)
{
    if (searchQuery) {
        return QStringLiteral("Results for \"%1\"").arg(*searchQuery);
    }
    if (sectionQuery && sectionQuery->displayTitle() != QLatin1String("Browse")) {
        return sectionQuery->displayTitle();
    }
    return QStringLiteral("Browse ") + filters.summary();
}

BrowsePageModel::LoadingOverlay BrowsePageModel::loadingOverlay(bool isLoading, bool hasItems)
{
    if (!isLoading) {
        return LoadingOverlay::Hidden;
    }
    return hasItems ? LoadingOverlay::Pill : LoadingOverlay::Centered;
}

void BrowsePageModel::setEnvironment(BrowseEnvironment* environment)
{
    if (environment_ != environment) {
        environment_ = environment;
        start();
    }
}

void BrowsePageModel::setInitialState(const QVariantMap& state)
{
    // The data source lives as long as the page: later states change nothing.
    if (!dataSource_) {
        setup_ = fromProperties(state);
        start();
    }
}

void BrowsePageModel::componentComplete()
{
    completed_ = true;
    start();
}

// Once, when the page has its environment and first state: the data source lives as long as the page.
void BrowsePageModel::start()
{
    if (!completed_ || !environment_ || dataSource_) {
        return;
    }
    BrowseEnvironment* environment = environment_;
    filters_ = setup_.filters;
    catalog_ = std::make_unique<CatalogService>(environment->cloud());
    dataSource_ = std::make_unique<BrowseDataSource>(
        BrowseDataSource::Services{*catalog_, environment->cloud().database(), environment->trending(),
                                   [environment] { return environment->tagBlocking(); },
                                   [environment](const QString& term) { environment->searched(term); },
                                   [environment] { return environment->cloud().waitForInitialCheck(); }},
        setup_.searchQuery, setup_.sectionQuery ? setup_.sectionQuery->keywords : QStringList(), filters_);
    connect(dataSource_.get(), &BrowseDataSource::searchQueryChanged, this, &BrowsePageModel::textsChanged);
    connect(dataSource_.get(), &PaginatedDataSource::isLoadingChanged, this,
            &BrowsePageModel::loadingOverlayChanged);
    connect(dataSource_->items(), &QAbstractItemModel::rowsInserted, this,
            &BrowsePageModel::loadingOverlayChanged);
    connect(dataSource_->items(), &QAbstractItemModel::modelReset, this,
            &BrowsePageModel::loadingOverlayChanged);
    emit setUp();
    emit textsChanged();
    emit loadingOverlayChanged();
}

QString BrowsePageModel::navigationTitle() const
{
    return title(dataSource_ ? dataSource_->searchQuery() : setup_.searchQuery, setup_.sectionQuery,
                 filters_);
}

bool BrowsePageModel::isInSearchResults() const
{
    return dataSource_ && dataSource_->hasSearchQuery() &&
           !dataSource_->searchQueryText().trimmed().isEmpty();
}

QString BrowsePageModel::emptyStateIcon() const
{
    return isInSearchResults() ? QStringLiteral("magnifyingglass") : QStringLiteral("square.stack.3d.up");
}

QString BrowsePageModel::emptyStateTitle() const
{
    return isInSearchResults() ? QStringLiteral("No Results Found") : QStringLiteral("No Vistrels Available");
}

QString BrowsePageModel::emptyStateMessage() const
{
    return isInSearchResults() ? QStringLiteral("Try adjusting your search terms or browse all vistrels.")
                               : QStringLiteral("Check back later for new vistrels or create your own.");
}

BrowsePageModel::LoadingOverlay BrowsePageModel::loadingOverlay() const
{
    return dataSource_ ? loadingOverlay(dataSource_->isLoading(), !dataSource_->records().isEmpty())
                       : LoadingOverlay::Hidden;
}

QString BrowsePageModel::summaryLine() const
{
    QString line = filters_.summary();
    while (line.endsWith(QLatin1Char(' ')) || line.endsWith(QLatin1Char('\t'))) {
        line.chop(1);
    }
    while (line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('\t'))) {
        line.remove(0, 1);
    }
    return filters_.colors.isEmpty() ? line : line + QStringLiteral(", ");
}

QVariantList BrowsePageModel::colorDots() const
{
    QVariantList dots;
    for (const FilterColor color : filters_.colorDots()) {
        dots.append(QVariantMap{{QStringLiteral("raw"), toRaw(color)},
                                {QStringLiteral("color"), displayColor(color)}});
    }
    return dots;
}

QVariantMap BrowsePageModel::selection() const
{
    return {
        {categoriesSection, raws(filters_.categories)}, {resolutionsSection, raws(filters_.resolutions)},
        {formatsSection, raws(filters_.formats)},       {colorsSection, raws(filters_.colors)},
        {motionSection, raws(filters_.motionLevels)},   {QStringLiteral("sort"), toRaw(filters_.sortOption)}};
}

QVariantList BrowsePageModel::sections() const
{
    QVariantList sorts, categories, colors, motion, resolutions, formats;
    for (const BrowseSortOption sort : allCases<BrowseSortOption>()) {
        sorts.append(option(toRaw(sort), ::title(sort)));
    }
    for (const VistrelCategory category : allCases<VistrelCategory>()) {
        categories.append(option(toRaw(category), ::title(category), details(category)));
    }
    for (const FilterColor color : allCases<FilterColor>()) {
        QVariantMap entry = option(toRaw(color), displayName(color), helpText(color));
        entry.insert(QStringLiteral("color"), displayColor(color));
        colors.append(entry);
    }
    for (const MotionLevel level : allCases<MotionLevel>()) {
        motion.append(option(toRaw(level), ::title(level)));
    }
    for (const VistrelResolution resolution : allCases<VistrelResolution>()) {
        resolutions.append(option(toRaw(resolution), toRaw(resolution), subtitle(resolution)));
    }
    for (const VistrelFormat format : allCases<VistrelFormat>()) {
        formats.append(option(toRaw(format), toRaw(format), subtitle(format)));
    }
    return {section(QStringLiteral("sort"), QStringLiteral("Sort By"), sorts),
            section(categoriesSection, QStringLiteral("Category"), categories),
            section(colorsSection, QStringLiteral("Color"), colors),
            section(motionSection, QStringLiteral("Motion"), motion),
            section(resolutionsSection, QStringLiteral("Resolution"), resolutions),
            section(formatsSection, QStringLiteral("Format"), formats)};
}

void BrowsePageModel::toggle(const QString& sectionKey, const QString& raw)
{
    BrowseFilters changed = filters_;
    if (sectionKey == categoriesSection) {
        toggled(changed.categories, raw);
    } else if (sectionKey == colorsSection) {
        toggled(changed.colors, raw);
    } else if (sectionKey == motionSection) {
        toggled(changed.motionLevels, raw);
    } else if (sectionKey == resolutionsSection) {
        toggled(changed.resolutions, raw);
    } else if (sectionKey == formatsSection) {
        toggled(changed.formats, raw);
    } else {
        return;
    }
    apply(changed);
}

void BrowsePageModel::clear(const QString& sectionKey)
{
    BrowseFilters changed = filters_;
    if (sectionKey == categoriesSection) {
        changed.categories.clear();
    } else if (sectionKey == colorsSection) {
        changed.colors.clear();
    } else if (sectionKey == motionSection) {
        changed.motionLevels.clear();
    } else if (sectionKey == resolutionsSection) {
        changed.resolutions.clear();
    } else if (sectionKey == formatsSection) {
        changed.formats.clear();
    } else {
        return;
    }
    apply(changed);
}

void BrowsePageModel::chooseSort(const QString& raw)
{
    if (const std::optional<BrowseSortOption> sort = fromRaw<BrowseSortOption>(raw)) {
        BrowseFilters changed = filters_;
        changed.sortOption = *sort;
        apply(changed);
    }
}

bool BrowsePageModel::summaryAnimates(const BrowseFilters& from, const BrowseFilters& to)
{
    return from.categories != to.categories || from.resolutions != to.resolutions ||
           from.formats != to.formats || from.colors != to.colors;
}

void BrowsePageModel::apply(const BrowseFilters& filters)
{
    // A choice that cannot be stored is not taken: the page goes on with the stored filters.
    const BrowseFilters taken =
        setup_.persistsFilters && environment_ ? environment_->storeFilters(filters) : filters;
    const bool reloads = taken == filters || taken != filters_;
    summaryAnimates_ = summaryAnimates(filters_, taken);
    filters_ = taken;
    emit textsChanged();
    if (reloads && dataSource_) {
        dataSource_->setFilters(filters_);
        dataSource_->reload();
    }
}

void BrowsePageModel::search(const QString& text)
{
    // The field submits whenever editing ends: a blank text while browsing changes nothing, so the grid
    // keeps its records and scroll instead of loading its first page again.
    if (dataSource_ && (dataSource_->hasSearchQuery() || !text.trimmed().isEmpty())) {
        dataSource_->search(text);
    }
}

void BrowsePageModel::openRecord(const QString& recordName)
{
    if (environment_ && dataSource_) {
        environment_->openDetailSequence(dataSource_->records(), recordName);
    }
}

QVariantMap BrowsePageModel::card(int index) const
{
    if (!dataSource_ || index < 0 || index >= dataSource_->records().size()) {
        return {};
    }
    const QAbstractItemModel& items = *dataSource_->items();
    const QModelIndex at = items.index(index, 0);
    QVariantMap card;
    const QHash<int, QByteArray> roles = items.roleNames();
    for (auto role = roles.cbegin(); role != roles.cend(); ++role) {
        card.insert(QString::fromUtf8(role.value()), items.data(at, role.key()));
    }
    return card;
}
