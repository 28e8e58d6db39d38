#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class ManagedObjectContext;

// One change of a vistrel's files and entity that a kill cannot leave half done. Incoming files are
// staged beside their targets as ".<name>.<operation>.new" (same folder, so the renames are atomic), a
// journal "Library/.journal/<operation>.json" records the targets and the entity as it was, the targets
// go aside as ".<name>.<operation>.old" and the new files into place, the store is saved, and removing
// the journal commits; the ".old" files go last. For its whole life a transaction holds an exclusive
// flock on "Library/.journal/<id>.lock", so that another process neither works on the same vistrel nor
// takes its journal and files for a crash's leftovers. At library open a journal whose owner is gone is
// rolled back. A journal names its files relative to the library folder (the journal folder's parent);
// one that names anything else, through an absolute path outside it, "..", a link at any step, or a
// staged or aside name not its target's own, is renamed "<operation>.json.rejected-<UTC time>" and acts on
// nothing.
class LibraryTransaction {
public:
    // `operation` names the journal and the staged files: "import-<id>", "save-<id>", "delete-<id>".
    // Throws SimpleError when another transaction on the identifier runs (in any process), FileError.
    LibraryTransaction(QString journalFolder, QString operation, QString identifier);
    ~LibraryTransaction();

    LibraryTransaction(const LibraryTransaction&) = delete;
    LibraryTransaction& operator=(const LibraryTransaction&) = delete;

    // A target to be replaced by `source`, copied now (call from any thread; fsynced). Throws FileError.
    void stageCopy(const QString& source, const QString& target);
    void stageData(const QByteArray& data, const QString& target);
    // A target to be removed (delete): it only goes aside.
    void stageRemoval(const QString& target);

    // Writes the journal with the entity's former attributes (none: it did not exist), then puts every
    // target aside and the staged files into place. Main thread. Throws FileError; what was done is undone.
    void apply(const std::optional<QJsonObject>& formerEntity);
    // What became of one target's former file once the transaction committed.
    struct Removal {
        QString path;
        bool existed = false;
        std::optional<QString> error; // the unlink's failure
    };
    // Removes the journal (the commit), then the files put aside, reported in staging order. When the
    // journal cannot be removed the files are put back and FileError is thrown: the caller restores the
    // entity.
    QList<Removal> commit();
    // Puts every target back as it was and removes the journal and the staged files.
    void rollback();

    // Rolls back every journal in the folder whose transaction no process holds: files as before, and
    // `restoreEntity` with the identifier and the former attributes (none: delete it). Every name of a
    // journal is checked before anything is moved; a journal that names a file outside `libraryFolders`
    // is set aside. Stray staged or aside files (or folders) of no running transaction are removed,
    // without following links.
    static void
    recover(const QString& journalFolder, const QStringList& libraryFolders,
            const std::function<void(const QString&, const std::optional<QJsonObject>&)>& restoreEntity);

    // Copies a regular file to `destination` with copy_file_range (read/write where that is refused) and
    // fsyncs it. Throws FileError.
    static void copyFile(const QString& source, const QString& destination);

    // "Another operation on Vistrel <id> is in progress".
    static QString operationInProgress(const QString& identifier);

private:
    struct Target {
        QString path;
        QString staged; // empty for a removal
        QString aside;
        bool existed = false;
        bool movedAside = false;
        bool placed = false;
    };

    QString journalPath() const;
    QString sidePath(const QString& target, const QString& kind) const;
    void writeJournal(const std::optional<QJsonObject>& formerEntity);
    void unlock();

    QString journalFolder_;
    QString operation_;
    QString identifier_;
    QList<Target> targets_;
    bool applied_ = false;
    bool finished_ = false;
    int lock_ = -1;
};
