#include "FetchController.h"

#include "StoreError.h"

#include <QMetaObject>
#include <cstdio>

FetchController::FetchController(const FetchRequest& request, ManagedObjectContext& context, QObject* parent)
    : QObject(parent), fetchedResultsController_(std::make_unique<FetchedResultsModel>(context, request))
{
    connect(fetchedResultsController_.get(), &FetchedResultsModel::didChangeContent, this,
            &FetchController::controllerDidChangeContent);
}

void FetchController::performFetch(const QString& entityName)
{
    try {
        fetching_ = true;
        fetchedResultsController_->performFetch();
        fetching_ = false;
    } catch (const StoreError& error) {
        fetching_ = false;
        std::printf("Failed to fetch %s: %s\n", qPrintable(entityName),
                    qPrintable(error.localizedDescription()));
        std::fflush(stdout);
        return;
    }
    setResults(fetchedResultsController_->fetchedObjects());
}

void FetchController::setResults(const QList<ManagedObject*>& results)
{
    results_ = results;
    emit resultsChanged();
}

void FetchController::controllerDidChangeContent()
{
    // The first fill is published by performFetch itself.
    if (fetching_) {
        return;
    }
    // Observers see the new list after the store's own notification has finished.
    QMetaObject::invokeMethod(
        this, [this] { setResults(fetchedResultsController_->fetchedObjects()); }, Qt::QueuedConnection);
}
