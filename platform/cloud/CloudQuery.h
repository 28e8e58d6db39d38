#pragma once

#include "CloudPredicate.h"
#include "CloudRecord.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>

struct CloudSortDescriptor {
    QString key;
    bool ascending = true;
};

struct CloudQuery {
    QString recordType;
    CloudPredicate predicate = CloudPredicate::alwaysTrue();
    QList<CloudSortDescriptor> sortDescriptors;
};

// Where a query page ended; only the database that made it can continue from it.
struct CloudQueryCursor {
    QByteArray data;
};
