/*
 * Keeps one board in a JSON file of limited size. write() first passes the board through
 * bounded(), which removes e-mail addresses and drops item lists until the encoding fits, and then
 * replaces the file as a whole. read() answers with no value for a file that is absent, too large
 * or undecodable, whereas write() reports failure by throwing FileError. Both directions rely on
 * the default date form of FeedbackState.
 */
#include "FeedbackStateCache.h"

#include "Bundle.h"
#include "DecodingError.h"
#include "FileError.h"
#include "SaveFileCommit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

QByteArray encoded(const FeedbackState& state)
{
    return QJsonDocument(state.toJson()).toJson(QJsonDocument::Compact);
}

// A list's share of the encoded board: its key, its array and their punctuation.
qint64 encodedSize(const QString& topicId, const QList<FeedbackItem>& items)
{
    const QJsonArray array = FeedbackCoding::encodeRecords(items, FeedbackDateForm::referenceSeconds);
    // The 4 stands for two quotes, a colon and a comma. Topic "t1" with an empty list counts 2 + 2
    // + 4 = 8 bytes, the length of "t1":[], with its punctuation.
    return QJsonDocument(array).toJson(QJsonDocument::Compact).size() + topicId.toUtf8().size() + 4;
}

} // namespace

FeedbackStateCache::FeedbackStateCache(QString path) : path_(std::move(path)) {}

QString FeedbackStateCache::defaultPath(const QString& owner)
{
    // The generic cache location has no folder for the application, so the bundle name is added
    // here; the owner then separates files within it.
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/') +
           Bundle::main().bundleName().value_or(QStringLiteral("Vistrel")) + QLatin1Char('/') + owner +
           QStringLiteral(".state.json");
}

std::optional<FeedbackState> FeedbackStateCache::read() const
{
    const QFileInfo info(path_);
    if (info.isSymLink() || !info.isFile() || info.size() > maximumSize) {
        return std::nullopt;
    }
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // The file may have grown since its size was checked. Asking for one byte more than allowed
    // reveals that without reading all of it.
    const QByteArray data = file.read(maximumSize + 1);
    return data.size() > maximumSize ? std::nullopt : decode(data);
}

void FeedbackStateCache::write(const FeedbackState& state) const
{
    const QByteArray data = encoded(bounded(state));
    // Still possible after bounded(), which drops item lists but never topics or votes. Throwing
    // here leaves the previous file untouched.
    if (data.size() > maximumSize) {
        throw FileError(FileError::Operation::write, path_,
                        QStringLiteral("the board takes %1 bytes, more than a cache of %2 may hold")
                            .arg(data.size())
                            .arg(maximumSize));
    }
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        throw FileError(FileError::Operation::create, folder, QStringLiteral("the folder cannot be made"));
    }
    QSaveFile file(path_);
    // The permissions are narrowed before the data is written, so the content is never in a file
    // that others can read. If a step before the commit fails, QSaveFile discards its temporary
    // file and the old cache stays.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(data) != data.size() || !commitSaveFile(file)) {
        throw FileError(FileError::Operation::write, path_, file.errorString());
    }
}

std::optional<FeedbackState> FeedbackStateCache::decode(const QByteArray& data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject()) {
        return std::nullopt;
    }
    try {
        return FeedbackState::fromJson(document.object());
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

FeedbackState FeedbackStateCache::bounded(const FeedbackState& state)
{
    FeedbackState kept = state.withoutEmailAddresses();
    QMap<QString, QList<FeedbackItem>> lists;
    // Lists are taken in topic order, and a topic without one uses up no place. With a limit of 2
    // and lists for the first, third and fourth topics, the first and third are kept. Lists whose
    // topic is not on the board are dropped.
    for (const FeedbackTopic& topic : kept.topics) {
        if (lists.size() < maximumItemLists && kept.topicItems.contains(topic.id)) {
            lists.insert(topic.id, kept.topicItems.value(topic.id));
        }
    }
    kept.topicItems = lists;
    qint64 size = encoded(kept).size();
    if (size <= maximumSize) {
        return kept;
    }
    QHash<QString, qint64> sizes;
    for (auto it = lists.begin(); it != lists.end(); ++it) {
        sizes.insert(it.key(), encodedSize(it.key(), it.value()));
    }
    // Removes the largest list first, so that few topics lose their items. At 130 bytes with a
    // limit of 100 and lists of 20, 50 and 40, dropping the 50 leaves 80 and ends the loop. sizes
    // and topicItems hold the same keys throughout, so sizes is not empty when its first entry is
    // read.
    while (size > maximumSize && !kept.topicItems.isEmpty()) {
        auto largest = sizes.begin();
        for (auto it = sizes.begin(); it != sizes.end(); ++it) {
            if (it.value() > largest.value()) {
                largest = it;
            }
        }
        size -= largest.value();
        kept.topicItems.remove(largest.key());
        sizes.erase(largest);
    }
    return kept;
}
