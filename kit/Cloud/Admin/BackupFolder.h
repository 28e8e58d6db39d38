#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

// One backup's folder, made new for the run and written only through its descriptor: files go to a
// temporary name (created exclusively, never through a link, mode 0600), are synced and renamed into
// place; asset copies arrive in "Assets/.incoming" and are renamed to their names without replacing
// anything.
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

    // Makes "<prefix><timestamp>" in `destination` (created with its parents), or "…_2", "…_3" when a
    // folder of that name exists. Throws FileError.
    static std::unique_ptr<BackupFolder> create(const QString& destination, const QString& name);
    BackupFolder(const BackupFolder&) = delete;
    BackupFolder& operator=(const BackupFolder&) = delete;
    ~BackupFolder();

    QString path() const { return path_; }

    std::unique_ptr<File> createFile(const QString& name) const;
    // The folder asset deliveries go to, made on first use.
    QString incomingFolder();
    // Moves a delivered copy to "Assets/<name>" unless that name is taken; false when it could not.
    bool placeAsset(const QString& incomingPath, const QString& name) const;
    // Removes what is left in the incoming folder, and the folder.
    void removeIncoming();

private:
    BackupFolder(QString path, int descriptor);

    QString path_;
    int descriptor_;
    int assets_ = -1;
};
