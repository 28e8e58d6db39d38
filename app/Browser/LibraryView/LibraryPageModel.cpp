#include "LibraryPageModel.h"

#include "AppLogger.h"
#include "Library.h"
#include "LibraryInspectorModel.h"
#include "LibraryItemActions.h"
#include "LibraryNavigation.h"
#include "LibraryQuickLookOverlayModel.h"
#include "LibrarySortOptions.h"
#include "ProfileManager.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace {

QStringList idsOf(const QList<LibraryItem>& items)
{
    QStringList ids;
    ids.reserve(items.size());
    for (const LibraryItem& item : items) {
        ids.append(item.id());
    }
    return ids;
}

} // namespace

LibraryPageModel::LibraryPageModel(QObject* parent)
    : LibraryPageModel(LibraryServices::shared(), LibraryServices::shared().library->dataStore().context(), parent)
{
}

LibraryPageModel::LibraryPageModel(const LibraryServices& services, ManagedObjectContext& context, QObject* parent)
    : QObject(parent), services_(services), viewModel_(std::make_unique<LibraryViewModel>(services, context)),
      inspectorState_(std::make_unique<LibraryInspectorState>(
          services.storedSelectedItemIds ? services.storedSelectedItemIds() : QHash<QString, QString>(),
          services.storeSelectedItemIds)),
      inspector_(std::make_unique<LibraryInspectorModel>(services)),
      actions_(std::make_unique<LibraryItemActions>(services, *this)),
      quickLook_(std::make_unique<LibraryQuickLookOverlayModel>(services)), shownSection_(viewModel_->selectedSection())
{
    gridModel_.setSourceModel(&viewModel_->itemsModel());
    gridModel_.setIdentityRole(LibraryItemsModel::itemIdRole);
    QStringList titles;
    for (const SortOption<LibraryItem>& option : librarySortOptions()) {
        titles.append(option.title);
    }
    gridModel_.setSortTitles(titles);
    applySort(viewModel_->selectedSortTitle());
    gridModel_.setLoading(viewModel_->isLoading());
    gridModel_.setRefresh([this]() -> QCoro::Task<> {
        QCoro::Task<> refresh = viewModel_->refresh();
        co_await refresh;
    });

    connect(&gridModel_, &UnifiedGridModel::sortChosen, this, &LibraryPageModel::applySort);
    connect(&gridModel_, &UnifiedGridModel::columnCountReported, this, &LibraryPageModel::setColumnCount);
    connect(viewModel_.get(), &LibraryViewModel::isLoadingChanged, this,
            [this] { gridModel_.setLoading(viewModel_->isLoading()); });
    connect(viewModel_.get(), &LibraryViewModel::selectedSectionChanged, this, [this] {
        if (viewModel_->selectedSection() == shownSection_) {
            return;
        }
        shownSection_ = viewModel_->selectedSection();
        changeSection();
        emit sectionTextsChanged();
        updateQuickLookNavigation();
    });
    connect(viewModel_.get(), &LibraryViewModel::itemsWillChange, this, &LibraryPageModel::reconcile);
    connect(viewModel_.get(), &LibraryViewModel::itemsChanged, this, [this] {
        viewModel_->itemsModel().setSelection(selectionState_.selectedIds());
        const QStringList ids = idsOf(viewModel_->items());
        if (ids != itemIds_) {
            itemIds_ = ids;
            restore();
            updateQuickLookNavigation();
        }
    });
    connect(&selectionState_, &LibrarySelectionState::selectedIdsChanged, this,
            [this] { viewModel_->itemsModel().setSelection(selectionState_.selectedIds()); });
    connect(inspectorState_.get(), &LibraryInspectorState::itemChanged, this, &LibraryPageModel::inspectedItemChanged);
    connect(&quickLookState_, &LibraryQuickLookState::itemChanged, this,
            [this] { quickLook_->show(quickLookState_.item()); });
    connect(&quickLookState_, &LibraryQuickLookState::scrollTargetIdChanged, this, [this] {
        if (!quickLookState_.scrollTargetId().isEmpty()) {
            gridModel_.setScrollTarget(quickLookState_.scrollTargetId());
            quickLookState_.setScrollTargetId({});
        }
    });
    viewModel_->loadLibrary();
}

LibraryPageModel::~LibraryPageModel()
{
    quickLookState_.removeKeyMonitor();
    // The page goes right after it disappears: the widths it queued still reach the window.
    while (!queuedInspectorWidths_.isEmpty()) {
        takeQueuedInspectorWidth();
    }
}

QObject* LibraryPageModel::profileManager() const
{
    return services_.profileManager;
}

QString LibraryPageModel::title() const
{
    return viewModel_->selectedSection() == LibrarySection::all ? QStringLiteral("Library")
                                                                : QStringLiteral("Favorites");
}

QStringList LibraryPageModel::sectionSegments()
{
    return {QStringLiteral("Library"), QStringLiteral("Favorites")};
}

QString LibraryPageModel::emptyStateIcon() const
{
    return viewModel_->selectedSection() == LibrarySection::all ? QStringLiteral("folder") : QStringLiteral("heart");
}

QString LibraryPageModel::emptyStateTitle() const
{
    return viewModel_->selectedSection() == LibrarySection::all ? QStringLiteral("Your Library is Empty")
                                                                : QStringLiteral("No Favorites Yet");
}

QString LibraryPageModel::emptyStateMessage() const
{
    return viewModel_->selectedSection() == LibrarySection::all
               ? QStringLiteral("Use the browser to download vistrels or create your own in the editor.")
               : QStringLiteral("Browse vistrels and click the heart icon to add them to your favorites.");
}

void LibraryPageModel::applySort(const QString& title)
{
    for (const SortOption<LibraryItem>& option : librarySortOptions()) {
        if (option.title == title) {
            viewModel_->setSelectedSort(option);
            gridModel_.setSelectedSort(title, [this, comparator = option.comparator](int a, int b) {
                const QList<LibraryItem>& items = viewModel_->items();
                return comparator(items[a], items[b]);
            });
            return;
        }
    }
}

std::optional<LibraryItem> LibraryPageModel::itemAtGridRow(int row) const
{
    const QModelIndex source = gridModel_.mapToSource(gridModel_.index(row, 0));
    if (!source.isValid()) {
        return std::nullopt;
    }
    const QList<LibraryItem>& items = viewModel_->items();
    return source.row() < items.size() ? std::optional<LibraryItem>(items[source.row()]) : std::nullopt;
}

void LibraryPageModel::loadThumbnail(int row)
{
    const QModelIndex source = gridModel_.mapToSource(gridModel_.index(row, 0));
    if (source.isValid()) {
        viewModel_->itemsModel().loadThumbnail(source.row());
    }
}

void LibraryPageModel::tapGridRow(int row)
{
    if (const std::optional<LibraryItem> item = itemAtGridRow(row)) {
        tap(*item, QGuiApplication::queryKeyboardModifiers());
    }
}

void LibraryPageModel::tap(const LibraryItem& item, Qt::KeyboardModifiers modifiers)
{
    const LibrarySection section = viewModel_->selectedSection();
    if (modifiers & Qt::ShiftModifier) {
        selectionState_.extendSelection(item.id(), filteredItems());
        inspectorState_->select(item, section);
    } else if (modifiers & Qt::ControlModifier) {
        selectionState_.toggle(item.id());
    } else {
        selectionState_.select(item.id());
        inspectorState_->select(item, section);
    }
}

void LibraryPageModel::secondaryClickGridRow(int row)
{
    if (const std::optional<LibraryItem> item = itemAtGridRow(row)) {
        secondaryClick(*item);
    }
}

void LibraryPageModel::secondaryClick(const LibraryItem& item)
{
    if (!selectionState_.selectedIds().contains(item.id())) {
        tap(item, Qt::NoModifier);
    }
}

void LibraryPageModel::setColumnCount(int count)
{
    if (count == gridColumnCount_) {
        return;
    }
    AppLogger::info(QStringLiteral("[LibraryLayout] columnCount ") + QString::number(gridColumnCount_) +
                    QStringLiteral("->") + QString::number(count) + QStringLiteral(" section=") +
                    toRaw(viewModel_->selectedSection()) + QStringLiteral(" total=") +
                    QString::number(viewModel_->items().size()) + QStringLiteral(" filtered=") +
                    QString::number(filteredItems().size()));
    gridColumnCount_ = count;
    emit gridColumnCountChanged();
    updateQuickLookNavigation();
}

void LibraryPageModel::updateQuickLookNavigation()
{
    // A snapshot of what is on screen now; the states are reached only while this page lives.
    QPointer<LibraryPageModel> page(this);
    const QList<LibraryItem> snapshot = filteredItems();
    const LibrarySection section = viewModel_->selectedSection();
    const int columns = gridColumnCount_;
    quickLookState_.setOnNavigate([page, snapshot, section, columns](qint64 step, bool extend) {
        if (page) {
            page->navigate(snapshot, section, columns, step, extend);
        }
    });
}

void LibraryPageModel::navigate(const QList<LibraryItem>& snapshot, LibrarySection section, int columns,
                                qint64 step, bool extend)
{
    if (snapshot.isEmpty()) {
        return;
    }
    qsizetype current = 0;
    if (const std::optional<QString> selected = inspectorState_->selectedItemId(section)) {
        for (qsizetype index = 0; index < snapshot.size(); ++index) {
            if (snapshot[index].id() == *selected) {
                current = index;
                break;
            }
        }
    }
    const std::optional<qsizetype> target = LibraryNavigation::target(current, step, snapshot.size(), columns);
    if (!target) {
        beep();
        return;
    }
    const LibraryItem& item = snapshot[*target];
    if (extend) {
        selectionState_.extendSelection(item.id(), snapshot);
    } else {
        selectionState_.select(item.id());
    }
    inspectorState_->select(item, section);
    quickLookState_.setScrollTargetId(item.id());
}

void LibraryPageModel::beep() const
{
    if (services_.beep) {
        services_.beep();
    }
}

void LibraryPageModel::changeSection()
{
    AppLogger::info(QStringLiteral("[LibraryLayout] sectionChange section=") + toRaw(viewModel_->selectedSection()) +
                    QStringLiteral(" selectedCount=") + QString::number(selectionState_.selectedIds().size()));
    inspectorState_->switchSection();
    selectionState_.clear();
}

void LibraryPageModel::restore()
{
    const LibrarySection section = viewModel_->selectedSection();
    const std::optional<QString> saved = inspectorState_->selectedItemId(section);
    if (!saved || inspectorState_->item()) {
        return;
    }
    for (const LibraryItem& item : viewModel_->items()) {
        if (item.id() != *saved) {
            continue;
        }
        AppLogger::info(QStringLiteral("[LibraryLayout] restoreInspector section=") + toRaw(section) +
                        QStringLiteral(" selectedId=") + *saved + QStringLiteral(" total=") +
                        QString::number(viewModel_->items().size()) + QLatin1Char(' ') + item.logSummary());
        inspectorState_->setItem(item);
        if (selectionState_.selectedIds().isEmpty()) {
            AppLogger::info(QStringLiteral("[LibraryLayout] restoreSelection selectedId=") + *saved);
            selectionState_.select(*saved);
        }
        return;
    }
}

void LibraryPageModel::reconcile(const QList<LibraryItem>& items)
{
    const std::optional<LibraryItem>& inspected = inspectorState_->item();
    if (!inspected) {
        return;
    }
    const QString id = inspected->id();
    for (const LibraryItem& item : items) {
        if (item.id() != id) {
            continue;
        }
        if (inspected->isRemote() && item.isLocal()) {
            AppLogger::info(QStringLiteral("[LibraryLayout] inspectorRemoteToLocal id=") + id +
                            QStringLiteral(" total=") + QString::number(items.size()));
            inspectorState_->setItem(item);
        }
        return;
    }
    AppLogger::info(QStringLiteral("[LibraryLayout] clearInspectorMissing id=") + id + QStringLiteral(" total=") +
                    QString::number(items.size()));
    inspectorState_->setItem(std::nullopt);
}

void LibraryPageModel::inspectedItemChanged()
{
    const std::optional<LibraryItem>& item = inspectorState_->item();
    quickLookState_.setSelectedItem(item);
    if (quickLookState_.isOpen()) {
        quickLookState_.setItem(item);
    }
    inspector_->inspect(item);
}

void LibraryPageModel::setWindow(QObject* window)
{
    quickLookState_.setWindow(qobject_cast<QWindow*>(window));
}

void LibraryPageModel::openBrowse()
{
    if (services_.showBrowse) {
        services_.showBrowse();
    }
}

QString LibraryPageModel::logCounts() const
{
    return QStringLiteral("section=") + toRaw(viewModel_->selectedSection()) + QStringLiteral(" total=") +
           QString::number(viewModel_->items().size()) + QStringLiteral(" filtered=") +
           QString::number(filteredItems().size());
}

void LibraryPageModel::appear()
{
    const std::optional<QString> selected = inspectorState_->selectedItemId(viewModel_->selectedSection());
    const std::optional<LibraryItem>& item = inspectorState_->item();
    AppLogger::info(QStringLiteral("[LibraryLayout] appear ") + logCounts() + QStringLiteral(" selectedId=") +
                    selected.value_or(QStringLiteral("nil")) + QStringLiteral(" inspector=") +
                    (item ? item->logSummary() : QStringLiteral("nil")));
    queueInspectorWidth(inspectorWidthPoints);
    updateQuickLookNavigation();
    quickLookState_.installKeyMonitor();
}

void LibraryPageModel::disappear()
{
    const std::optional<LibraryItem>& item = inspectorState_->item();
    AppLogger::info(QStringLiteral("[LibraryLayout] disappear ") + logCounts() + QStringLiteral(" inspector=") +
                    (item ? item->logSummary() : QStringLiteral("nil")));
    quickLookState_.close();
    quickLookState_.removeKeyMonitor();
    inspectorState_->setItem(std::nullopt);
    queueInspectorWidth(0);
}

void LibraryPageModel::queueInspectorWidth(double width)
{
    queuedInspectorWidths_.append(width);
    QTimer::singleShot(0, this, [this] { takeQueuedInspectorWidth(); });
}

void LibraryPageModel::takeQueuedInspectorWidth()
{
    if (!queuedInspectorWidths_.isEmpty()) {
        setInspectorWidth(queuedInspectorWidths_.takeFirst());
    }
}

void LibraryPageModel::setInspectorWidth(double width)
{
    const double current = services_.inspectorWidth ? services_.inspectorWidth() : 0;
    if (current == width) {
        return;
    }
    const auto text = [](double value) {
        const QString number = QString::number(value);
        return number.contains(QLatin1Char('.')) ? number : number + QStringLiteral(".0");
    };
    AppLogger::info(QStringLiteral("[LibraryLayout] inspectorWidth ") + text(current) + QStringLiteral("->") +
                    text(width) + QStringLiteral(" route=") +
                    (services_.currentRouteId ? services_.currentRouteId() : QString()));
    if (services_.setInspectorWidth) {
        services_.setInspectorWidth(width);
    }
}
