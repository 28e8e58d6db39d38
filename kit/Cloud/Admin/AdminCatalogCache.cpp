#include "AdminCatalogCache.h"

#include "BinaryPropertyListWriter.h"
#include "DecodingError.h"
#include "ErrorText.h"
#include "SaveFileCommit.h"
#include "SimpleError.h"
#include "StandardOutput.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A value of the general reader's tree, seen as the binary reader's nodes are, so that one decoder
// reads both.
class VariantNode {
public:
    explicit VariantNode(QVariant value) : value_(std::move(value)) {}
    bool isDictionary() const { return value_.typeId() == QMetaType::QVariantMap; }
    bool isArray() const { return value_.typeId() == QMetaType::QVariantList; }
    bool isString() const { return value_.typeId() == QMetaType::QString; }
    bool isInteger() const { return value_.typeId() == QMetaType::LongLong; }
    bool isDate() const { return value_.typeId() == QMetaType::QDateTime; }
    QString string() const { return value_.toString(); }
    qint64 integer() const { return value_.toLongLong(); }
    QDateTime date() const { return value_.toDateTime(); }
    qsizetype count() const { return isDictionary() ? value_.toMap().size() : value_.toList().size(); }
    std::optional<VariantNode> value(const QString& key) const
    {
        const QVariantMap map = value_.toMap();
        const auto it = map.constFind(key);
        return it == map.constEnd() ? std::nullopt : std::optional<VariantNode>(VariantNode(*it));
    }
    template <typename Visit> void forEachEntry(Visit&& visit) const
    {
        const QVariantMap map = value_.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            visit(it.key(), VariantNode(*it));
        }
    }
    std::optional<QStringList> strings() const
    {
        QStringList texts;
        for (const QVariant& element : value_.toList()) {
            if (element.typeId() != QMetaType::QString) {
                return std::nullopt;
            }
            texts.append(element.toString());
        }
        return texts;
    }

private:
    QVariant value_;
};

template <typename Node> void requireDictionary(const Node& value, const QString& path)
{
    if (!value.isDictionary()) {
        throw DecodingError(DecodingError::Kind::typeMismatch, path, QStringLiteral("Expected a dictionary"));
    }
}

template <typename Node> Node required(const Node& map, const QString& key, const QString& path)
{
    const std::optional<Node> value = map.value(key);
    if (!value) {
        throw DecodingError(DecodingError::Kind::keyNotFound, path + QLatin1Char('.') + key,
                            QStringLiteral("No value for the key \"%1\"").arg(key));
    }
    return *value;
}

template <typename Node> qint64 integer(const Node& value, const QString& path)
{
    if (!value.isInteger()) {
        throw DecodingError(DecodingError::Kind::typeMismatch, path, QStringLiteral("Expected an integer"));
    }
    return value.integer();
}

template <typename Node> QStringList strings(const Node& value, const QString& path)
{
    if (!value.isArray()) {
        throw DecodingError(DecodingError::Kind::typeMismatch, path, QStringLiteral("Expected an array"));
    }
    const std::optional<QStringList> result = value.strings();
    if (!result) {
        throw DecodingError(DecodingError::Kind::typeMismatch, path, QStringLiteral("Expected strings"));
    }
    return *result;
}

template <typename Node>
std::optional<QDateTime> optionalDate(const Node& map, const QString& key, const QString& path)
{
    const std::optional<Node> value = map.value(key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->isDate()) {
        throw DecodingError(DecodingError::Kind::typeMismatch, path + QLatin1Char('.') + key,
                            QStringLiteral("Expected a date"));
    }
    return value->date();
}

void putDate(QVariantMap& map, const QString& key, const std::optional<QDateTime>& date)
{
    if (date) {
        map.insert(key, date->toUTC());
    }
}

// A dictionary of entries, each a dictionary read by `entry`, inserted by key into `Result`.
template <typename Result, typename Node, typename Entry>
Result entries(const Node& value, const QString& path, Entry&& entry)
{
    requireDictionary(value, path);
    Result result;
    result.reserve(value.count());
    value.forEachEntry([&](const QString& key, const Node& item) {
        const QString entryPath = path + QLatin1Char('.') + key;
        requireDictionary(item, entryPath);
        result.insert(key, entry(item, entryPath));
    });
    return result;
}

template <typename Node> AdminCatalogCache::BuildState buildState(const Node& map)
{
    const QString path = QStringLiteral("BuildState");
    requireDictionary(map, path);
    AdminCatalogCache::BuildState state;
    state.schemaVersion = integer(required(map, QStringLiteral("schemaVersion"), path), path);
    state.lastUserProfileProcessedAt = optionalDate(map, QStringLiteral("lastUserProfileProcessedAt"), path);
    state.lastSearchIndexRebuildAt = optionalDate(map, QStringLiteral("lastSearchIndexRebuildAt"), path);
    state.lastKeywordsRebuildAt = optionalDate(map, QStringLiteral("lastKeywordsRebuildAt"), path);
    return state;
}

template <typename Node> AdminCatalogCache::KeywordCache keywordCache(const Node& map)
{
    const QString path = QStringLiteral("KeywordCache");
    requireDictionary(map, path);
    AdminCatalogCache::KeywordCache cache;
    cache.schemaVersion = integer(required(map, QStringLiteral("schemaVersion"), path), path);
    cache.snapshotsByVistrelID = entries<QHash<QString, AdminCatalogCache::KeywordSnapshot>>(
        required(map, QStringLiteral("snapshotsByVistrelID"), path),
        path + QStringLiteral(".snapshotsByVistrelID"), [](const Node& entry, const QString& entryPath) {
            return AdminCatalogCache::KeywordSnapshot{
                strings(required(entry, QStringLiteral("keywords"), entryPath), entryPath)};
        });
    return cache;
}

const QString engagementCachePath = QStringLiteral("EngagementCache");

template <typename Node> QHash<QString, AdminCatalogCache::EngagementStats> engagementCounts(const Node& map)
{
    requireDictionary(map, engagementCachePath);
    return entries<QHash<QString, AdminCatalogCache::EngagementStats>>(
        required(map, QStringLiteral("vistrelStats"), engagementCachePath),
        engagementCachePath + QStringLiteral(".vistrelStats"),
        [](const Node& entry, const QString& entryPath) {
            return AdminCatalogCache::EngagementStats{
                integer(required(entry, QStringLiteral("libraryCount"), entryPath), entryPath),
                integer(required(entry, QStringLiteral("favoritesCount"), entryPath), entryPath)};
        });
}

template <typename Node> AdminCatalogCache::EngagementCache engagementCache(const Node& map)
{
    const QString& path = engagementCachePath;
    requireDictionary(map, path);
    AdminCatalogCache::EngagementCache cache;
    cache.schemaVersion = integer(required(map, QStringLiteral("schemaVersion"), path), path);
    cache.userSnapshots = entries<EngagementSnapshots>(
        required(map, QStringLiteral("userSnapshots"), path), path + QStringLiteral(".userSnapshots"),
        [](const Node& entry, const QString& entryPath) {
            return AdminCatalogCache::UserEngagementSnapshot{
                strings(required(entry, QStringLiteral("libraryIds"), entryPath), entryPath),
                strings(required(entry, QStringLiteral("favoriteIds"), entryPath), entryPath)};
        });
    cache.vistrelStats = engagementCounts(map);
    return cache;
}

int stringArray(BinaryPropertyListWriter& writer, const QStringList& list)
{
    return writer.array(writer.strings(list));
}

// The entries as a dictionary, each value written by `write`.
template <typename T, typename Write>
int dictionaryOf(BinaryPropertyListWriter& writer, const QHash<QString, T>& entries, Write&& write)
{
    const std::vector<int> keys = writer.strings(entries.keys());
    std::vector<int> values;
    values.reserve(size_t(entries.size()));
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        values.push_back(write(it.value()));
    }
    return writer.dictionary(keys, values);
}

QString systemError(const QString& path)
{
    return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
}

// Refuses a symbolic link where the cache expects its own folder or file.
void refuseLink(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode)) {
        throw SimpleError(QStringLiteral("%1 is a symbolic link; the cache does not follow links").arg(path));
    }
}

QByteArray readWithoutFollowing(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ELOOP) {
            refuseLink(path);
        }
        throw SimpleError(QStringLiteral("Cannot open ") + systemError(path));
    }
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw SimpleError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    return file.readAll();
}

} // namespace

QVariantMap AdminCatalogCache::BuildState::toPropertyList() const
{
    QVariantMap map{{QStringLiteral("schemaVersion"), schemaVersion}};
    putDate(map, QStringLiteral("lastUserProfileProcessedAt"), lastUserProfileProcessedAt);
    putDate(map, QStringLiteral("lastSearchIndexRebuildAt"), lastSearchIndexRebuildAt);
    putDate(map, QStringLiteral("lastKeywordsRebuildAt"), lastKeywordsRebuildAt);
    return map;
}

AdminCatalogCache::BuildState AdminCatalogCache::BuildState::fromPropertyList(const QVariant& value)
{
    return buildState(VariantNode(value));
}

AdminCatalogCache::BuildState
AdminCatalogCache::BuildState::fromBinaryPropertyList(const BinaryPropertyListReader::Node& root)
{
    return buildState(root);
}

QByteArray AdminCatalogCache::BuildState::toBinaryPropertyList() const
{
    return BinaryPropertyListWriter::write(toPropertyList());
}

QByteArray AdminCatalogCache::KeywordCache::toBinaryPropertyList() const
{
    BinaryPropertyListWriter writer;
    const int keywords = writer.string(QStringLiteral("keywords"));
    const int snapshots =
        dictionaryOf(writer, snapshotsByVistrelID, [&](const KeywordSnapshot& snapshot) {
            return writer.dictionary({keywords}, {stringArray(writer, snapshot.keywords)});
        });
    return writer.finish(writer.dictionary(
        {writer.string(QStringLiteral("schemaVersion")), writer.string(QStringLiteral("snapshotsByVistrelID"))},
        {writer.integer(schemaVersion), snapshots}));
}

AdminCatalogCache::KeywordCache AdminCatalogCache::KeywordCache::fromPropertyList(const QVariant& value)
{
    return keywordCache(VariantNode(value));
}

AdminCatalogCache::KeywordCache
AdminCatalogCache::KeywordCache::fromBinaryPropertyList(const BinaryPropertyListReader::Node& root)
{
    return keywordCache(root);
}

QByteArray AdminCatalogCache::EngagementCache::toBinaryPropertyList() const
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    writeBinaryPropertyList(buffer);
    return data;
}

void AdminCatalogCache::EngagementCache::writeBinaryPropertyList(QIODevice& device) const
{
    BinaryPropertyListWriter writer(&device);
    // Room for every object and reference at once: growing the writer's tables copies them, and at half a
    // million users they hold tens of millions of entries.
    const auto users = size_t(userSnapshots.size());
    const auto vistrels = size_t(vistrelStats.size());
    size_t ids = 0;
    for (const EngagementSnapshots::Entry& entry : userSnapshots.entries()) {
        ids += size_t(entry.ids.size());
    }
    const size_t strings = 7 + users + size_t(userSnapshots.names().size()) + vistrels;
    writer.reserve(strings + 3 * users + 3 * vistrels + 4, ids + 6 * users + 6 * vistrels + 6, strings);
    const int favoriteIds = writer.string(QStringLiteral("favoriteIds"));
    const int libraryIds = writer.string(QStringLiteral("libraryIds"));
    const int favoritesCount = writer.string(QStringLiteral("favoritesCount"));
    const int libraryCount = writer.string(QStringLiteral("libraryCount"));
    // Each vistrel name is written where it is first referenced, then found by its number.
    const VistrelNameTable& names = userSnapshots.names();
    std::vector<int> written(size_t(names.size()), -1);
    const auto idArray = [&](const EngagementSnapshots::Entry& entry, qsizetype from, qsizetype to) {
        std::vector<int> items;
        items.reserve(size_t(to - from));
        for (qsizetype i = from; i < to; ++i) {
            int& object = written[size_t(entry.ids[i])];
            if (object < 0) {
                object = writer.string(names.name(entry.ids[i]));
            }
            items.push_back(object);
        }
        return writer.array(items);
    };
    const int snapshots =
        dictionaryOf(writer, userSnapshots.entries(), [&](const EngagementSnapshots::Entry& entry) {
            return writer.dictionary(
                {favoriteIds, libraryIds},
                {idArray(entry, entry.librarySize, entry.ids.size()), idArray(entry, 0, entry.librarySize)});
        });
    const int stats = dictionaryOf(writer, vistrelStats, [&](const EngagementStats& counts) {
        return writer.dictionary({favoritesCount, libraryCount},
                                 {writer.integer(counts.favoritesCount), writer.integer(counts.libraryCount)});
    });
    writer.finish(writer.dictionary({writer.string(QStringLiteral("schemaVersion")),
                                     writer.string(QStringLiteral("userSnapshots")),
                                     writer.string(QStringLiteral("vistrelStats"))},
                                    {writer.integer(schemaVersion), snapshots, stats}));
}

AdminCatalogCache::EngagementCache AdminCatalogCache::EngagementCache::fromPropertyList(const QVariant& value)
{
    return engagementCache(VariantNode(value));
}

AdminCatalogCache::EngagementCache
AdminCatalogCache::EngagementCache::fromBinaryPropertyList(const BinaryPropertyListReader::Node& root)
{
    return engagementCache(root);
}

AdminCatalogCache::EngagementCounts
AdminCatalogCache::EngagementCounts::fromPropertyList(const QVariant& value)
{
    return {engagementCounts(VariantNode(value))};
}

AdminCatalogCache::EngagementCounts
AdminCatalogCache::EngagementCounts::fromBinaryPropertyList(const BinaryPropertyListReader::Node& root)
{
    return {engagementCounts(root)};
}

AdminCatalogCache::Lock::~Lock()
{
    ::close(descriptor_); // closing the last descriptor releases the lock
}

QString AdminCatalogCache::defaultDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Vistrel/AdminCatalogCache"));
}

AdminCatalogCache& AdminCatalogCache::shared()
{
    static AdminCatalogCache instance;
    return instance;
}

AdminCatalogCache::AdminCatalogCache(QString directory, Clock& clock)
    : directory_(std::move(directory)), clock_(clock)
{
}

std::optional<QByteArray> AdminCatalogCache::read(const QString& fileName) const
{
    const QString path = QDir(directory_).filePath(fileName);
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        return std::nullopt;
    }
    try {
        return readWithoutFollowing(path);
    } catch (const std::exception& error) {
        resetUnreadable(fileName, error);
        return std::nullopt;
    }
}

AdminCatalogCache::Replacement::Replacement(const QString& path) : file_(std::make_unique<QSaveFile>(path))
{
    if (!file_->open(QIODevice::WriteOnly) ||
        !file_->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        throw SimpleError(QStringLiteral("Cannot write %1: %2").arg(file_->fileName(), file_->errorString()));
    }
}

AdminCatalogCache::Replacement::~Replacement() = default;

QIODevice& AdminCatalogCache::Replacement::device()
{
    return *file_;
}

void AdminCatalogCache::Replacement::commit()
{
    if (!commitSaveFile(*file_)) {
        throw SimpleError(QStringLiteral("Cannot write %1: %2").arg(file_->fileName(), file_->errorString()));
    }
}

std::unique_ptr<AdminCatalogCache::Replacement> AdminCatalogCache::replace(const QString& fileName) const
{
    makeDirectory();
    const QString path = QDir(directory_).filePath(fileName);
    refuseLink(path);
    return std::make_unique<Replacement>(path);
}

void AdminCatalogCache::write(const QByteArray& data, const QString& fileName) const
{
    const std::unique_ptr<Replacement> file = replace(fileName);
    if (file->device().write(data) != data.size()) {
        throw SimpleError(QStringLiteral("Cannot write %1: %2")
                              .arg(QDir(directory_).filePath(fileName), file->device().errorString()));
    }
    file->commit();
}

void AdminCatalogCache::resetUnreadable(const QString& fileName, const std::exception& error) const
{
    StandardOutput::print(
        QStringLiteral("⚠️ Failed to read Admin catalog cache '%1': %2. Resetting that cache file.")
            .arg(fileName, errorText(error)));
    moveInvalidFileAside(QDir(directory_).filePath(fileName));
}

void AdminCatalogCache::moveInvalidFileAside(const QString& path) const
{
    const QFileInfo file(path);
    const QString target = file.dir().filePath(QStringLiteral("%1.invalid-%2.plist")
                                                   .arg(file.completeBaseName())
                                                   .arg(clock_.now().toSecsSinceEpoch()));
    // A failed move leaves the file; the next save replaces it.
    ::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData());
}

void AdminCatalogCache::makeDirectory() const
{
    refuseLink(directory_);
    if (!QDir().mkpath(directory_)) {
        throw SimpleError(QStringLiteral("Cannot create the folder %1").arg(directory_));
    }
    refuseLink(directory_);
    ::chmod(QFile::encodeName(directory_).constData(), 0700);
}

std::unique_ptr<AdminCatalogCache::Lock> AdminCatalogCache::lockFile(const QString& fileName, bool wait) const
{
    makeDirectory();
    const QString path = QDir(directory_).filePath(fileName);
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        throw SimpleError(QStringLiteral("Cannot open ") + systemError(path));
    }
    int locked;
    do {
        locked = ::flock(descriptor, wait ? LOCK_EX : LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK) {
            return nullptr;
        }
        throw SimpleError(
            QStringLiteral("Cannot lock %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
    }
    return std::make_unique<Lock>(descriptor);
}

std::unique_ptr<AdminCatalogCache::Lock> AdminCatalogCache::lockJob(Job job) const
{
    struct JobLock {
        const char* fileName;
        const char* busy;
    };
    JobLock wanted{};
    switch (job) {
    case Job::engagementAggregation:
        wanted = {"engagement-aggregation.lock", "Another popularity update is running"};
        break;
    case Job::searchIndexRebuild:
        wanted = {"search-index-rebuild.lock", "Another search index rebuild is running"};
        break;
    case Job::keywordRebuild:
        wanted = {"keyword-rebuild.lock", "Another keyword rebuild is running"};
        break;
    }
    std::unique_ptr<Lock> lock = lockFile(QString::fromLatin1(wanted.fileName), false);
    if (!lock) {
        throw SimpleError(QString::fromUtf8(wanted.busy));
    }
    return lock;
}

void AdminCatalogCache::saveBuildStateDate(BuildStateDate field, const std::optional<QDateTime>& date) const
{
    const std::unique_ptr<Lock> lock = lockFile(buildStateFile() + QStringLiteral(".lock"), true);
    BuildState state = load(BuildState{}, buildStateFile());
    switch (field) {
    case BuildStateDate::lastUserProfileProcessedAt:
        state.lastUserProfileProcessedAt = date;
        break;
    case BuildStateDate::lastSearchIndexRebuildAt:
        state.lastSearchIndexRebuildAt = date;
        break;
    case BuildStateDate::lastKeywordsRebuildAt:
        state.lastKeywordsRebuildAt = date;
        break;
    }
    save(state, buildStateFile());
}
