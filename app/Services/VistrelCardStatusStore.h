#pragma once

#include "ManagedObjectContext.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class CatalogManager;
class DownloadManager;

// Whether a catalog vistrel is in the library (its record ID or identifier is a Vistrel entity's, unsaved
// ones included) and whether it is being downloaded, kept in step so that a card's menu costs two set
// lookups. The library is read only once a menu first asks (refreshDownloadedIDs), then again when a
// download leaves the download manager or a Vistrel entity of the context changes. Main thread.
class VistrelCardStatusStore : public QObject {
    Q_OBJECT

public:
    VistrelCardStatusStore(DownloadManager& downloads, ManagedObjectContext& context, QObject* parent = nullptr);
    // Over the shared catalog manager's downloads and library, made on first use; it must exist by then.
    static VistrelCardStatusStore& shared();

    const QSet<QString>& downloadedIDs() const { return downloadedIDs_; }
    const QSet<QString>& downloadingIDs() const { return downloadingIDs_; }
    bool hasLoadedDownloadedIDs() const { return hasLoadedDownloadedIDs_; }

    // Marks the store loaded, then reads the library; a failed fetch leaves nothing downloaded.
    void refreshDownloadedIDs();
    static bool containsVistrelChanges(const ManagedObjectContext::Changes& changes);

signals:
    void downloadedIDsChanged();
    void downloadingIDsChanged();

private:
    void downloadsChanged();
    void contextChanged(const ManagedObjectContext::Changes& changes);

    QPointer<DownloadManager> downloads_;
    QPointer<ManagedObjectContext> context_;
    QSet<QString> downloadedIDs_;
    QSet<QString> downloadingIDs_;
    bool hasLoadedDownloadedIDs_ = false;
};
