#pragma once

#include "FetchedResultsModel.h"

#include <QObject>
#include <QString>
#include <memory>

// The objects of one fetch, republished whole: once by performFetch and again, on a later turn of the
// event loop, after every change the fetched-results model reports. It never changes the store. Without
// sorts the request keeps the store's row order.
class FetchController : public QObject {
    Q_OBJECT

public:
    FetchController(const FetchRequest& request, ManagedObjectContext& context, QObject* parent = nullptr);

    // A failure is printed ("Failed to fetch <entityName>: <error>") and keeps the results as they were.
    void performFetch(const QString& entityName);

    const QList<ManagedObject*>& results() const { return results_; }
    void setResults(const QList<ManagedObject*>& results);
    template <typename T> QList<T*> resultsAs() const
    {
        QList<T*> typed;
        for (ManagedObject* object : results_) {
            typed.append(static_cast<T*>(object));
        }
        return typed;
    }

signals:
    void resultsChanged();

private:
    void controllerDidChangeContent();

    std::unique_ptr<FetchedResultsModel> fetchedResultsController_;
    QList<ManagedObject*> results_;
    bool fetching_ = false;
};
