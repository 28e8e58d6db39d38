#include "PeriodStatsRecord.h"

#include "CloudAssetStore.h"
#include "CompactPeriodStats.h"
#include "JsonDecoding.h"
#include "SaveFileCommit.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QUuid>
#include <algorithm>
#include <limits>
#include <zlib.h>

namespace {

const QString namePrefix = QStringLiteral("period-");

// Raw DEFLATE: no zlib header or checksum.
constexpr int rawDeflateWindowBits = -15;

// The compact JSON of one object holding every entry, its keys in order.
QByteArray sortedJson(const QHash<QString, VistrelStats>& stats)
{
    // The same text as one QJsonObject of every entry, written in one pass: inserting into an object that
    // keeps its keys sorted moves the tail on every insert.
    QStringList keys = stats.keys();
    std::sort(keys.begin(), keys.end());
    QByteArray json("{");
    for (const QString& key : std::as_const(keys)) {
        const QByteArray entry =
            QJsonDocument(QJsonObject{{key, stats.value(key).toJson()}}).toJson(QJsonDocument::Compact);
        if (json.size() > 1) {
            json += ',';
        }
        json.append(entry.constData() + 1, entry.size() - 2); // without the entry's own braces
    }
    json += '}';
    return json;
}

} // namespace

QString PeriodStatsRecord::periodIdentifier() const
{
    const QString name = recordID().recordName;
    return name.startsWith(namePrefix) ? name.mid(namePrefix.size()) : name;
}

QHash<QString, VistrelStats> PeriodStatsRecord::stats() const
{
    std::optional<QByteArray> payload = data();
    if (!payload) {
        payload = readDataFile();
    }
    if (!payload) {
        return {};
    }
    const QByteArray json = decompress(*payload);
    if (std::optional<QHash<QString, VistrelStats>> quick = CompactPeriodStats::read(json)) {
        return std::move(*quick);
    }
    const QJsonObject object = JsonDecoding::object(JsonDecoding::parse(json), QString());
    QHash<QString, VistrelStats> result;
    result.reserve(object.size());
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        result.insert(it.key(), VistrelStats::fromJson(it.value(), it.key()));
    }
    return result;
}

void PeriodStatsRecord::setStats(const QHash<QString, VistrelStats>& stats, const QString& spillFolder)
{
    const QByteArray payload = compress(sortedJson(stats));
    if (payload.size() <= maximumInlineSize) {
        setData(payload);
        setDataFile(std::nullopt);
        return;
    }
    const QDir folder(spillFolder.isEmpty() ? CloudAssetStore::temporaryFolder() : spillFolder);
    // Named by a fresh UUID alone: the record name is outside input.
    QSaveFile file(folder.filePath(
        QStringLiteral("period-stats-%1.deflate").arg(QUuid::createUuid().toString(QUuid::WithoutBraces))));
    if (!file.open(QIODevice::WriteOnly) || file.write(payload) != payload.size() || !commitSaveFile(file)) {
        throw CompressionError(CompressionError::Code::compressionFailed);
    }
    setDataFile(CloudAsset::fromLocalFile(file.fileName()));
    setData(std::nullopt);
}

std::optional<QByteArray> PeriodStatsRecord::readDataFile() const
{
    const std::optional<CloudAsset> asset = dataFile();
    if (!asset) {
        return std::nullopt;
    }
    QFile file(asset->localPath());
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumPayloadSize) {
        throw CompressionError(CompressionError::Code::decompressionFailed);
    }
    return file.readAll();
}

QByteArray PeriodStatsRecord::compress(const QByteArray& data)
{
    if (data.size() > std::numeric_limits<uInt>::max() / 2) {
        throw CompressionError(CompressionError::Code::compressionFailed);
    }
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, rawDeflateWindowBits, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        throw CompressionError(CompressionError::Code::compressionFailed);
    }
    // deflateBound is large enough for any input, so one call finishes the stream.
    QByteArray output(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = uInt(output.size());
    const int status = deflate(&stream, Z_FINISH);
    const qsizetype written = qsizetype(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        throw CompressionError(CompressionError::Code::compressionFailed);
    }
    output.truncate(written);
    return output;
}

QByteArray PeriodStatsRecord::decompress(const QByteArray& data)
{
    if (data.isEmpty() || data.size() > maximumPayloadSize) {
        throw CompressionError(CompressionError::Code::decompressionFailed);
    }
    z_stream stream{};
    if (inflateInit2(&stream, rawDeflateWindowBits) != Z_OK) {
        throw CompressionError(CompressionError::Code::decompressionFailed);
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());

    QByteArray output;
    constexpr qsizetype chunk = 64 * 1024;
    int status = Z_OK;
    // One byte more than the cap may be written, so that a payload over it is seen and refused.
    while (status == Z_OK && output.size() <= maximumPayloadSize) {
        const qsizetype done = output.size();
        const qsizetype room = std::min(chunk, maximumPayloadSize + 1 - done);
        output.resize(done + room);
        stream.next_out = reinterpret_cast<Bytef*>(output.data() + done);
        stream.avail_out = uInt(room);
        status = inflate(&stream, Z_NO_FLUSH);
        output.resize(done + room - qsizetype(stream.avail_out));
        if (status == Z_BUF_ERROR && stream.avail_out > 0) {
            break; // the input ended before the stream did
        }
        if (status == Z_BUF_ERROR) {
            status = Z_OK;
        }
    }
    const bool trailingBytes = stream.avail_in > 0;
    inflateEnd(&stream);
    if (status != Z_STREAM_END || trailingBytes || output.size() > maximumPayloadSize) {
        throw CompressionError(CompressionError::Code::decompressionFailed);
    }
    return output;
}
