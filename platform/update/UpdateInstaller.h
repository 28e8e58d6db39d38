#pragma once

#include "UpdateItem.h"

#include <QCoroTask>
#include <QString>

// Replaces a bundle by the one in a verified archive: the archive may only hold "<Name>.app/…", is
// unpacked into a private staging folder beside the bundle, must give a real folder of plain files,
// folders and links that stay inside it, with no set-user-ID or set-group-ID bit, must carry the item's
// version and build, and is swapped in with one atomic exchange. A failure leaves the bundle untouched
// and removes the staging.
class UpdateInstaller {
public:
    explicit UpdateInstaller(QString bundlePath);

    // Whether the user may write the bundle and its folder (else a package manager keeps it).
    bool canInstall() const;

    // Throws UpdateError; on success the staged bundle is ready for swap().
    QCoro::Task<QString> stage(const QString& archivePath, const UpdateItem& item);
    // Exchanges the staged bundle with the running one; afterwards the staging holds the old bundle.
    void swap(const QString& stagedBundlePath);
    // Starts the new executable with "--after-update <our pid>".
    void relaunch() const;
    void removeStaging();

    // In the relaunched program: waits up to `timeoutMilliseconds` for the old process to end, then
    // removes the staging folders beside the bundle.
    static void finishAfterUpdate(const QString& bundlePath, qint64 oldPid, int timeoutMilliseconds = 10000);

    // Whether every listed member lies inside "<bundleName>/".
    static bool membersStayInside(const QStringList& members, const QString& bundleName);

private:
    QString bundlePath_;
    QString stagingPath_;
};
