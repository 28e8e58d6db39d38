#pragma once

#include "AdminCatalogCache.h"
#include "CancellationToken.h"
#include "CloudKitManager.h"

#include <QJsonObject>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

// vistrel-admin's catalog sub-commands: the catalog and page rebuilds and the walk of the stored
// catalog, the search index, keywords and category migration, the category and resolution tables, the
// dashboard and the build cache. Each answers one JSON object; writes refuse a plain identity first.
class CatalogCommands {
public:
    struct Context {
        CloudKitManager& manager;
        AdminCatalogCache& cache;
        const CancellationToken& token;
        // Throws CommandRefusal for an identity that is no administrator.
        std::function<void()> requireAdministrator;
    };

    static QString usage();
    static bool handles(const QString& command);
    // The sub-commands that write: refused for a plain identity before anything is read.
    static bool isWrite(const QString& command, const QStringList& arguments);
    // Throws CommandRefusal for a bad command line; job failures as their errors.
    static QCoro::Task<QJsonObject> run(const Context& context, const QString& command,
                                        const QStringList& arguments);
};
