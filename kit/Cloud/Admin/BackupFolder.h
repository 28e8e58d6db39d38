#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

// One backup's folder, made new for the run and written only through its descriptor: files go to a
// temporary name (created exclusively, never through a link, mode 0600), are synced and renamed into
// place; asset copies arrive in "Assets/.incoming" and are renamed to their names without replacing
// anything. The folder has a name of its own while it is written (".<name>.partial"), so that a run that
// is killed leaves nothing named like a finished backup; finish() gives it its name.
class BackupFolder {
public:
    // A file being written under a temporary name; removed unless committed.
    class File {
    public:
        File(int folder, QString name);
        File(const File&) = delete;
        File& operator=(const File&) = delete;
        ~File();

        // Throws FileError.
        void write(const QByteArray& bytes);
        // Syncs and renames the file to its name; returns its size.
        qint64 commit();

    private:
        int folder_;
        QString name_;
        QString temporaryName_;
        int descriptor_ = -1;
        qint64 size_ = 0;
        qint64 startedWriteBack_ = 0;
    };

    static QString assetsFolderName() { return QStringLiteral("Assets"); }

    // Makes the folder of a backup named `name` in `destination` (created with its parents); "…_2", "…_3"
    // when a folder of that name, finished or not, exists. Throws FileError.
    static std::unique_ptr<BackupFolder> create(const QString& destination, const QString& name);
    BackupFolder(const BackupFolder&) = delete;
    BackupFolder& operator=(const BackupFolder&) = delete;
    ~BackupFolder();

    // The folder's path: under its own name once finished.
    QString path() const;

    // Renames the written folder to the backup's name, or the next free "…_N". Throws FileError.
    void finish();

    std::unique_ptr<File> createFile(const QString& name) const;
    // The folder asset deliveries go to, made on first use.
    QString incomingFolder();
    // Moves a delivered copy to "Assets/<name>" unless that name is taken; false when it could not.
    bool placeAsset(const QString& incomingPath, const QString& name) const;
    // Removes what is left in the incoming folder, and the folder.
    void removeIncoming();

private:
    BackupFolder(QString destination, int parent, QString name, int attempt, int descriptor);

    QString destination_;
    int parent_;
    QString name_;
    int attempt_;
    bool finished_ = false;
    int descriptor_;
    int assets_ = -1;
};
