#pragma once

#include "PreferenceBridge.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <type_traits>

class QFileSystemWatcher;

// One preferences domain: an XML property list at $XDG_CONFIG_HOME/vistrel/<domain>.plist, shared by
// every process that opens the same domain.
//
// Every write takes an exclusive lock, re-reads the file, changes only its own key and renames a
// temporary file into place, so concurrent writers never lose each other's keys. Every key carries a
// revision that each write of it increases; values rewritten whole by several processes use
// compareAndSwap() or update() so that no writer silently replaces a change it has not seen.
//
// changed(key) is emitted for every write of this object, and for every change another process or
// another object makes, noticed through a watch of the file and a session D-Bus signal (the watch alone
// when there is no session bus).
class Preferences : public QObject {
    Q_OBJECT

public:
    // A typed key: its name, the value read when nothing usable is stored, and the bridge that turns
    // values into their stored form and back.
    template <typename T, typename Bridge = PreferenceBridge<T>> struct Key {
        using Value = T;
        using Coder = Bridge;
        QString name;
        T defaultValue;
    };

    // A value as read, with the revision of the key at that moment (0 when it was never written).
    template <typename T> struct Snapshot {
        T value;
        qint64 revision = 0;
    };

    enum class WriteResult { written, conflict, refused };

    // The most a domain's file may take: what the property-list reader accepts.
    static constexpr qsizetype maximumFileSize = 64 * 1024 * 1024;

    // Reports a problem (an unreadable file, a value that does not decode, a refused value). The
    // program's logger replaces the default, which writes to Qt's warning output.
    using ProblemHandler = std::function<void(const QString&)>;
    static void setProblemHandler(ProblemHandler handler);

    // Throws PreferencesError for a domain that is not a valid file name.
    explicit Preferences(QString domain, QObject* parent = nullptr);
    ~Preferences() override;

    // The process's object for a domain, made on first use from any thread; it lives until the end.
    static Preferences& forDomain(const QString& domain);

    // $XDG_CONFIG_HOME/vistrel
    static QString folder();
    // Whether a domain can name a preferences file.
    static bool isValidDomain(const QString& domain);

    QString domain() const { return domain_; }
    QString filePath() const { return filePath_; }

    // --- Untyped access: stored forms as property-list values.

    // Values of the registration domain, kept in memory by this object only.
    void registerDefaults(const QVariantMap& defaults);
    // The stored value, else the registered default, else an invalid QVariant.
    QVariant value(const QString& key) const;
    // What the file holds, without registered defaults.
    QVariantMap storedValues() const;
    // Why the file could not be read (it was copied aside and reads as empty); empty when it was read.
    QString unreadableReason() const;
    qint64 revision(const QString& key) const;
    // An invalid value removes the key. Throws PreferencesError for a reserved key name, when the file
    // would grow past maximumFileSize (it stays as it was) or when it cannot be written.
    void setValue(const QString& key, const QVariant& value);
    void removeValue(const QString& key);
    // Writes only when the key's revision is still `expectedRevision`.
    WriteResult compareAndSwapValue(const QString& key, qint64 expectedRevision, const QVariant& value);

    // --- Typed access.

    template <typename T, typename B> void registerDefault(const Key<T, B>& key)
    {
        try {
            const QVariant stored = B::serialize(key.defaultValue);
            if (stored.isValid()) {
                registerDefaults({{key.name, stored}});
            }
        } catch (const PreferencesError&) {
            // A default without a stored form registers nothing.
        }
    }

    // Never fails: a missing value, or one that does not decode, reads as the key's default. A stored
    // value that does not decode (or only in part) is copied beside the file and reported once.
    template <typename T, typename B> Snapshot<T> read(const Key<T, B>& key) const
    {
        const Entry entry = entryFor(key.name);
        if (!entry.value.isValid()) {
            return {key.defaultValue, entry.revision};
        }
        QStringList problems;
        std::optional<T> decoded = B::deserialize(entry.value, problems);
        if (entry.stored && (!decoded || !problems.isEmpty())) {
            keepUndecodable(key.name, entry,
                            problems.isEmpty() ? QStringList{QStringLiteral("no usable value")} : problems);
        }
        if (!decoded) {
            return {key.defaultValue, entry.revision};
        }
        return {std::move(*decoded), entry.revision};
    }

    template <typename T, typename B> T get(const Key<T, B>& key) const { return read(key).value; }

    // A value without a stored form is refused and reported; what is stored stays.
    template <typename T, typename B>
    WriteResult set(const Key<T, B>& key, const std::type_identity_t<T>& value)
    {
        return store(key, value, std::nullopt);
    }

    template <typename T, typename B>
    WriteResult compareAndSwap(const Key<T, B>& key, qint64 expectedRevision,
                               const std::type_identity_t<T>& value)
    {
        return store(key, value, expectedRevision);
    }

    // Read-modify-write: reads the value, applies `change` and stores it by compare-and-swap, starting
    // again from a fresh read whenever another writer came first. Returns written or refused.
    template <typename T, typename B, typename Change>
    WriteResult update(const Key<T, B>& key, Change&& change)
    {
        for (;;) {
            Snapshot<T> snapshot = read(key);
            change(snapshot.value);
            const WriteResult result = compareAndSwap(key, snapshot.revision, snapshot.value);
            if (result != WriteResult::conflict) {
                return result;
            }
        }
    }

    // As update(), but a `change` that returns false ends it without writing. Returns whether the value
    // was written; a refused one is reported as by set().
    template <typename T, typename B, typename Change> bool updateIf(const Key<T, B>& key, Change&& change)
    {
        for (;;) {
            Snapshot<T> snapshot = read(key);
            if (!change(snapshot.value)) {
                return false;
            }
            const WriteResult result = compareAndSwap(key, snapshot.revision, snapshot.value);
            if (result != WriteResult::conflict) {
                return result == WriteResult::written;
            }
        }
    }

    // Calls `handler(oldValue, newValue)` on every change of the key while `context` lives; with
    // `initial`, once right away with the present value as both.
    template <typename T, typename B>
    QMetaObject::Connection observe(const Key<T, B>& key, QObject* context,
                                    std::function<void(const T& oldValue, const T& newValue)> handler,
                                    bool initial = false)
    {
        auto last = std::make_shared<T>(get(key));
        if (initial) {
            handler(*last, *last);
        }
        return connect(this, &Preferences::changed, context,
                       [this, key, last, handler = std::move(handler)](const QString& name) {
                           if (name != key.name) {
                               return;
                           }
                           T next = get(key);
                           T previous = std::exchange(*last, next);
                           handler(previous, next);
                       });
    }

signals:
    void changed(const QString& key);

private slots:
    void busChanged(const QString& domain);

private:
    struct Entry {
        QVariant value;
        qint64 revision = 0;
        bool stored = false;
    };
    struct FileState {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        qint64 size = 0;
        qint64 modifiedNanoseconds = 0;
        bool operator==(const FileState&) const = default;
    };
    struct Contents {
        QVariantMap values;
        QHash<QString, qint64> revisions;
        QString unreadableReason;
    };

    template <typename T, typename B>
    WriteResult store(const Key<T, B>& key, const T& value, std::optional<qint64> expectedRevision)
    {
        QVariant stored;
        try {
            stored = B::serialize(value);
        } catch (const PreferencesError& error) {
            report(QStringLiteral("Refused to store %1 in %2: %3")
                       .arg(key.name, domain_, error.localizedDescription()));
            return WriteResult::refused;
        }
        return write(key.name, stored, expectedRevision);
    }

    Entry entryFor(const QString& key) const;
    WriteResult write(const QString& key, const QVariant& value, std::optional<qint64> expectedRevision);
    // Throws PreferencesError when `root` would make a file the reader refuses.
    void refuseOversizedFile(const QString& key, const QVariantMap& root) const;
    void keepUndecodable(const QString& key, const Entry& entry, const QStringList& problems) const;

    FileState fileState() const;
    // `state` is the file's as it was before reading; it becomes the state the contents stand for.
    // `fileLocked`: the caller holds the domain's lock file.
    Contents readFile(bool fileLocked, FileState& state) const;
    // Renames what cannot be read (no regular file, or too large) aside; reports it.
    Contents setAside(const QString& problem, bool fileLocked, FileState& state) const;
    // Re-reads the file when it changed on disk.
    void refreshLocked(bool fileLocked = false) const;
    // Keys whose value or revision differ from what was last announced; marks them announced.
    QStringList takeChangesLocked();
    void refresh();
    void watch();
    void announce(const QStringList& keys);
    void report(const QString& message) const;

    QString domain_;
    QString filePath_;
    QString lockPath_;

    mutable QMutex mutex_;
    QVariantMap registered_;
    mutable Contents contents_;
    mutable FileState state_;
    mutable bool loaded_ = false;
    Contents announced_;
    mutable QHash<QString, qint64> reportedRevisions_;

    QFileSystemWatcher* watcher_ = nullptr;
};
