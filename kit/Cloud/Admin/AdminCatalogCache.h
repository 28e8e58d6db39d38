#pragma once

#include "BinaryPropertyListReader.h"
#include "Clock.h"
#include "EngagementSnapshots.h"
#include "PropertyList.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

class QIODevice;
class QSaveFile;

// The administration jobs' bookkeeping on the administrator's disk: three binary property lists in one
// folder (0700, files 0600: they hold users' lists). A missing or unreadable file gives the caller's
// starting value; an unreadable one is moved aside first. Symbolic links are never followed. Each
// stateful job holds its own lock for its whole run; "build-state.plist", which three jobs share, is
// changed one date at a time under a lock of its own so that no job loses another's date.
class AdminCatalogCache {
public:
    struct BuildState {
        qint64 schemaVersion = 1;
        std::optional<QDateTime> lastUserProfileProcessedAt;
        std::optional<QDateTime> lastSearchIndexRebuildAt;
        std::optional<QDateTime> lastKeywordsRebuildAt;

        QVariantMap toPropertyList() const;
        QByteArray toBinaryPropertyList() const;
        static BuildState fromPropertyList(const QVariant& value);
        static BuildState fromBinaryPropertyList(const BinaryPropertyListReader::Node& root);
        bool operator==(const BuildState&) const = default;
    };

    struct KeywordSnapshot {
        QStringList keywords;
        bool operator==(const KeywordSnapshot&) const = default;
    };

    struct KeywordCache {
        qint64 schemaVersion = 1;
        QHash<QString, KeywordSnapshot> snapshotsByVistrelID;

        // Written straight into the file: a QVariant tree of 50,000 snapshots costs more than the file.
        QByteArray toBinaryPropertyList() const;
        static KeywordCache fromPropertyList(const QVariant& value);
        static KeywordCache fromBinaryPropertyList(const BinaryPropertyListReader::Node& root);
        bool operator==(const KeywordCache&) const = default;
    };

    using UserEngagementSnapshot = ::UserEngagementSnapshot;

    struct EngagementStats {
        qint64 libraryCount = 0;
        qint64 favoritesCount = 0;
        bool operator==(const EngagementStats&) const = default;
    };

    struct EngagementCache {
        qint64 schemaVersion = 1;
        EngagementSnapshots userSnapshots;
        QHash<QString, EngagementStats> vistrelStats;

        QByteArray toBinaryPropertyList() const;
        // The same bytes, handed to `device` as they are made.
        void writeBinaryPropertyList(QIODevice& device) const;
        static EngagementCache fromPropertyList(const QVariant& value);
        static EngagementCache fromBinaryPropertyList(const BinaryPropertyListReader::Node& root);
        bool operator==(const EngagementCache&) const = default;
    };
    // The counts of an engagement cache alone, for a reader that needs no user's snapshot: the snapshots of
    // 500,000 users name twenty million vistrels.
    struct EngagementCounts {
        QHash<QString, EngagementStats> vistrelStats;

        static EngagementCounts fromPropertyList(const QVariant& value);
        static EngagementCounts fromBinaryPropertyList(const BinaryPropertyListReader::Node& root);
    };

    // The jobs that keep state here; each runs once at a time.
    enum class Job { engagementAggregation, searchIndexRebuild, keywordRebuild };
    // The three dates of "build-state.plist".
    enum class BuildStateDate { lastUserProfileProcessedAt, lastSearchIndexRebuildAt, lastKeywordsRebuildAt };

    // An exclusive file lock, held while the object lives.
    class Lock {
    public:
        explicit Lock(int descriptor) : descriptor_(descriptor) {}
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        ~Lock();

    private:
        int descriptor_;
    };

    // A new content for one cache file, written under a temporary name; commit() puts it in place, and
    // dropped without it the old file stays. Used on one thread at a time.
    class Replacement {
    public:
        explicit Replacement(const QString& path);
        Replacement(const Replacement&) = delete;
        Replacement& operator=(const Replacement&) = delete;
        ~Replacement();

        QIODevice& device();
        // Throws the file error.
        void commit();

    private:
        std::unique_ptr<QSaveFile> file_;
    };

    static QString buildStateFile() { return QStringLiteral("build-state.plist"); }
    static QString keywordCacheFile() { return QStringLiteral("keyword-cache.plist"); }
    static QString engagementCacheFile() { return QStringLiteral("engagement-cache.plist"); }

    // $XDG_DATA_HOME/Vistrel/AdminCatalogCache.
    static QString defaultDirectory();
    static AdminCatalogCache& shared();

    explicit AdminCatalogCache(QString directory = defaultDirectory(), Clock& clock = Clock::system());

    QString directory() const { return directory_; }

    template <typename T> T load(const T& initial, const QString& fileName) const
    {
        const std::optional<QByteArray> stored = read(fileName);
        if (!stored) {
            return initial;
        }
        try {
            if (BinaryPropertyListReader::isBinary(*stored)) {
                const BinaryPropertyListReader reader(*stored);
                return T::fromBinaryPropertyList(reader.root());
            }
            return T::fromPropertyList(PropertyList::fromData(*stored));
        } catch (const std::exception& error) {
            resetUnreadable(fileName, error);
            return initial;
        }
    }
    // Creates the folder when needed and replaces the file whole. Throws the file or encoding error.
    template <typename T> void save(const T& value, const QString& fileName) const
    {
        write(value.toBinaryPropertyList(), fileName);
    }

    // Creates the folder when needed and opens the file's replacement. Throws the file error.
    std::unique_ptr<Replacement> replace(const QString& fileName) const;

    // Creates the folder when needed and takes the job's lock; throws SimpleError at once when another
    // run of the job holds it ("Another search index rebuild is running").
    std::unique_ptr<Lock> lockJob(Job job) const;
    // Re-reads "build-state.plist" under its lock and replaces only `field` (none removes it), so that
    // the dates the other jobs wrote meanwhile stay. Throws the file or encoding error.
    void saveBuildStateDate(BuildStateDate field, const std::optional<QDateTime>& date) const;

private:
    // Nothing when the file is missing; a file that cannot be opened or read is reset here.
    std::optional<QByteArray> read(const QString& fileName) const;
    void write(const QByteArray& data, const QString& fileName) const;
    void resetUnreadable(const QString& fileName, const std::exception& error) const;
    void moveInvalidFileAside(const QString& path) const;
    void makeDirectory() const;
    // Opens (creating) a lock file of the folder and locks it; nothing when `wait` is false and another
    // process holds it.
    std::unique_ptr<Lock> lockFile(const QString& fileName, bool wait) const;

    QString directory_;
    Clock& clock_;
};
