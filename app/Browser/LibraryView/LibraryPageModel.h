#pragma once

#include "LibraryInspectorModel.h"
#include "LibraryInspectorState.h"
#include "LibraryItemActions.h"
#include "LibraryQuickLookOverlayModel.h"
#include "LibraryQuickLookState.h"
#include "LibrarySelectionState.h"
#include "LibraryServices.h"
#include "LibraryViewModel.h"
#include "UnifiedGridModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>


// The Library page's wiring: the view model, the inspector, the multi-selection and Quick Look, the
// grid's sorted rows, clicks with their modifier keys, keyboard moves by one item or one row, the
// inspected item restored per section and reconciled with each new list, and the inspector width the
// window is told. Main thread.
class LibraryPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryViewModel* viewModel READ viewModel CONSTANT)
    Q_PROPERTY(UnifiedGridModel* gridModel READ gridModel CONSTANT)
    Q_PROPERTY(LibraryInspectorState* inspectorState READ inspectorState CONSTANT)
    Q_PROPERTY(LibrarySelectionState* selectionState READ selectionState CONSTANT)
    Q_PROPERTY(LibraryQuickLookState* quickLookState READ quickLookState CONSTANT)
    Q_PROPERTY(LibraryInspectorModel* inspector READ inspector CONSTANT)
    Q_PROPERTY(LibraryItemActions* actions READ actions CONSTANT)
    Q_PROPERTY(LibraryQuickLookOverlayModel* quickLook READ quickLook CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY sectionTextsChanged)
    Q_PROPERTY(QStringList sectionSegments READ sectionSegments CONSTANT)
    Q_PROPERTY(QString emptyStateIcon READ emptyStateIcon NOTIFY sectionTextsChanged)
    Q_PROPERTY(QString emptyStateTitle READ emptyStateTitle NOTIFY sectionTextsChanged)
    Q_PROPERTY(QString emptyStateMessage READ emptyStateMessage NOTIFY sectionTextsChanged)
    Q_PROPERTY(int gridColumnCount READ gridColumnCount NOTIFY gridColumnCountChanged)
    Q_PROPERTY(QUrl cloudPreviewPlayer READ cloudPreviewPlayer CONSTANT)
    Q_PROPERTY(QUrl downloadButton READ downloadButton CONSTANT)
    Q_PROPERTY(QObject* downloadServices READ downloadServices CONSTANT)
    Q_PROPERTY(QUrl favoriteButton READ favoriteButton CONSTANT)
    Q_PROPERTY(QObject* profileManager READ profileManager CONSTANT)

public:
    static constexpr double inspectorWidthPoints = 270;

    // Over the installed services and their library's store.
    explicit LibraryPageModel(QObject* parent = nullptr);
    LibraryPageModel(const LibraryServices& services, ManagedObjectContext& context, QObject* parent = nullptr);
    ~LibraryPageModel() override;

    LibraryViewModel* viewModel() { return viewModel_.get(); }
    UnifiedGridModel* gridModel() { return &gridModel_; }
    LibraryInspectorState* inspectorState() { return inspectorState_.get(); }
    LibrarySelectionState* selectionState() { return &selectionState_; }
    LibraryQuickLookState* quickLookState() { return &quickLookState_; }
    LibraryInspectorModel* inspector() { return inspector_.get(); }
    QUrl cloudPreviewPlayer() const { return services_.cloudPreviewPlayer; }
    QUrl downloadButton() const { return services_.downloadButton; }
    QObject* downloadServices() const { return services_.downloadServices; }
    QUrl favoriteButton() const { return services_.favoriteButton; }
    QObject* profileManager() const;
    LibraryItemActions* actions() { return actions_.get(); }
    LibraryQuickLookOverlayModel* quickLook() { return quickLook_.get(); }

    QString title() const;
    static QStringList sectionSegments();
    QString emptyStateIcon() const;
    QString emptyStateTitle() const;
    QString emptyStateMessage() const;
    int gridColumnCount() const { return gridColumnCount_; }

    // The page never searches: the whole section, in the view model's order.
    QList<LibraryItem> filteredItems() const { return viewModel_->filteredItems(searchText_); }
    // The item of a row of the sorted grid.
    std::optional<LibraryItem> itemAtGridRow(int row) const;

    // The card of a grid row came on screen: its thumbnail is looked for.
    Q_INVOKABLE void loadThumbnail(int row);
    // A click on a grid row, with the keys held now.
    Q_INVOKABLE void tapGridRow(int row);
    void tap(const LibraryItem& item, Qt::KeyboardModifiers modifiers);
    // A secondary click on a grid row, before its menu opens: a card outside the selection becomes the
    // selection, so the menu acts on the card under the pointer; a card inside it keeps the selection.
    Q_INVOKABLE void secondaryClickGridRow(int row);
    void secondaryClick(const LibraryItem& item);
    void setColumnCount(int count);
    Q_INVOKABLE void openBrowse();
    // The window the key monitor listens to.
    Q_INVOKABLE void setWindow(QObject* window);
    // The page came on screen or left it.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    // Closes Quick Look.
    Q_INVOKABLE void closeQuickLook() { quickLookState_.close(); }

signals:
    void sectionTextsChanged();
    void gridColumnCountChanged();

private:
    void updateQuickLookNavigation();
    void navigate(const QList<LibraryItem>& snapshot, LibrarySection section, int columns, qint64 step,
                  bool extend);
    void changeSection();
    void restore();
    void reconcile(const QList<LibraryItem>& items);
    void inspectedItemChanged();
    void queueInspectorWidth(double width);
    void takeQueuedInspectorWidth();
    void setInspectorWidth(double width);
    void applySort(const QString& title);
    void beep() const;
    QString logCounts() const;

    const LibraryServices& services_;
    std::unique_ptr<LibraryViewModel> viewModel_;
    std::unique_ptr<LibraryInspectorState> inspectorState_;
    LibrarySelectionState selectionState_;
    LibraryQuickLookState quickLookState_;
    UnifiedGridModel gridModel_;
    std::unique_ptr<LibraryInspectorModel> inspector_;
    std::unique_ptr<LibraryItemActions> actions_;
    std::unique_ptr<LibraryQuickLookOverlayModel> quickLook_;
    LibrarySection shownSection_;
    QString searchText_;
    int gridColumnCount_ = 1;
    QStringList itemIds_;
    // Widths for the window's inspector column, in the order they were queued.
    QList<double> queuedInspectorWidths_;
};
