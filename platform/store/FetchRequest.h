#pragma once

#include "Predicate.h"

#include <QList>
#include <QString>
#include <optional>

struct SortDescriptor {
    QString key; // an attribute
    bool ascending = true;
};

// What a fetch asks for. Without sorts, objects come in row order (unsaved ones last, in insertion order).
struct FetchRequest {
    QString entityName;
    std::optional<Predicate> predicate;
    QList<SortDescriptor> sortDescriptors;
    int fetchLimit = 0; // 0: no limit
    int fetchOffset = 0;
    bool includesSubentities = true;

    static FetchRequest of(const QString& entityName, std::optional<Predicate> predicate = std::nullopt,
                           QList<SortDescriptor> sorts = {})
    {
        return FetchRequest{entityName, std::move(predicate), std::move(sorts)};
    }
};
