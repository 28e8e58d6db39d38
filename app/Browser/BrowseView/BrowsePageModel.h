#pragma once

#include "BrowseDataSource.h"
#include "BrowseEnvironment.h"

#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <memory>

// The Browse page's state over its data source: what its route starts it with, the six selections and their
// storage, the title, the empty-state texts, the loading overlay and the filter button's label. The
// selections change through toggle(), clear() and chooseSort(), each of which stores all six (when the
// page persists its filters) and reloads the data source.
class BrowsePageModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(BrowseEnvironment* environment READ environment WRITE setEnvironment NOTIFY setUp)
    // The page's first state as properties() writes it; read once, when the page has its environment.
    Q_PROPERTY(QVariantMap initialState READ initialState WRITE setInitialState NOTIFY setUp)
    Q_PROPERTY(PaginatedDataSource* dataSource READ dataSource NOTIFY setUp)
    Q_PROPERTY(QString initialSearchText READ initialSearchText NOTIFY setUp)
    Q_PROPERTY(bool persistsFilters READ persistsFilters NOTIFY setUp)
    Q_PROPERTY(QString navigationTitle READ navigationTitle NOTIFY textsChanged)
    Q_PROPERTY(bool isInSearchResults READ isInSearchResults NOTIFY textsChanged)
    Q_PROPERTY(QString emptyStateIcon READ emptyStateIcon NOTIFY textsChanged)
    Q_PROPERTY(QString emptyStateTitle READ emptyStateTitle NOTIFY textsChanged)
    Q_PROPERTY(QString emptyStateMessage READ emptyStateMessage NOTIFY textsChanged)
    Q_PROPERTY(LoadingOverlay loadingOverlay READ loadingOverlay NOTIFY loadingOverlayChanged)
    Q_PROPERTY(QString sortTitle READ sortTitle NOTIFY textsChanged)
    Q_PROPERTY(QString summaryLine READ summaryLine NOTIFY textsChanged)
    Q_PROPERTY(bool summaryAnimates READ summaryAnimates NOTIFY textsChanged)
    Q_PROPERTY(QVariantList colorDots READ colorDots NOTIFY textsChanged)
    Q_PROPERTY(QVariantMap selection READ selection NOTIFY textsChanged)
    Q_PROPERTY(QVariantList sections READ sections CONSTANT)

public:
    enum class LoadingOverlay { Hidden, Centered, Pill };
    Q_ENUM(LoadingOverlay)

    struct Setup {
        std::optional<QString> searchQuery = {};
        std::optional<BrowseSectionQuery> sectionQuery = {};
        bool persistsFilters = false;
        BrowseFilters filters = {};
    };

    explicit BrowsePageModel(QObject* parent = nullptr);
    ~BrowsePageModel() override;

    // The page's first state for a route's arguments; `stored` is read only when filters persist.
    static Setup setup(const BrowseEnvironment::Arguments& arguments,
                       const std::function<BrowseFilters()>& stored);
    // The first state as the page's properties: "searchQuery" (only when given, even empty), "sectionQuery"
    // (its route, only when given), "persistsFilters", the five "selected…" lists of raw values in
    // declaration order, and "sortOption"'s raw value.
    static QVariantMap properties(const Setup& setup);
    // Reads them back; what is missing or unknown is left at its start.
    static Setup fromProperties(const QVariantMap& properties);
    // "Results for \"…\"" while a search text is set (even a blank one), else the section's own title,
    // else "Browse " and the filter summary.
    static QString title(const std::optional<QString>& searchQuery,
                         const std::optional<BrowseSectionQuery>& sectionQuery, const BrowseFilters& filters);
    static LoadingOverlay loadingOverlay(bool isLoading, bool hasItems);

    BrowseEnvironment* environment() const { return environment_; }
    void setEnvironment(BrowseEnvironment* environment);
    QVariantMap initialState() const { return properties(setup_); }
    void setInitialState(const QVariantMap& state);
    PaginatedDataSource* dataSource() const { return dataSource_.get(); }
    BrowseDataSource* browseDataSource() const { return dataSource_.get(); }
    const BrowseFilters& filters() const { return filters_; }
    QString initialSearchText() const { return setup_.searchQuery.value_or(QString()); }
    bool persistsFilters() const { return setup_.persistsFilters; }
    QString navigationTitle() const;
    bool isInSearchResults() const;
    QString emptyStateIcon() const;
    QString emptyStateTitle() const;
    QString emptyStateMessage() const;
    LoadingOverlay loadingOverlay() const;
    QString sortTitle() const { return ::title(filters_.sortOption); }
    QString summaryLine() const;
    // Whether the last change of the filters moves the summary line: a change of the categories,
    // resolutions, formats or colours does; one of the motion levels or the order alone does not.
    bool summaryAnimates() const { return summaryAnimates_; }
    static bool summaryAnimates(const BrowseFilters& from, const BrowseFilters& to);
    QVariantList colorDots() const;
    QVariantMap selection() const;
    QVariantList sections() const;

    // A chip of a filter section ("categories", "colors", "motionLevels", "resolutions", "formats").
    Q_INVOKABLE void toggle(const QString& section, const QString& raw);
    Q_INVOKABLE void clear(const QString& section);
    // A sort chip: reloads even when the order is the one shown.
    Q_INVOKABLE void chooseSort(const QString& raw);
    // A blank text ends a search; while browsing it does nothing.
    Q_INVOKABLE void search(const QString& text);
    Q_INVOKABLE void openRecord(const QString& recordName);
    // The card of a loaded record: its "id" (record name), "title", "thumbnailId" and "previewId".
    Q_INVOKABLE QVariantMap card(int index) const;

    void classBegin() override {}
    void componentComplete() override;

signals:
    void setUp();
    void textsChanged();
    void loadingOverlayChanged();

private:
    void start();
    void apply(const BrowseFilters& filters);

    QPointer<BrowseEnvironment> environment_;
    bool completed_ = false;
    Setup setup_;
    BrowseFilters filters_;
    bool summaryAnimates_ = false;
    std::unique_ptr<CatalogService> catalog_;
    std::unique_ptr<BrowseDataSource> dataSource_;
};
