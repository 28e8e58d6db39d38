/*
 * Reads and extends the box structure of a QuickTime file directly. readMovie() walks the
 * top-level boxes and loads only 'moov'; children(), child() and trackPath() then find nested
 * boxes as offsets into that buffer. addTemporalLayerGroups() inserts sample groups at the end of
 * the video track's 'stbl', enlarges the boxes around it and writes 'moov' back to the same place,
 * so 'moov' must be the last box of the file. The lookups return nothing when they fail, while the
 * writer throws MediaEncodeError with the write stage.
 */
#include "QuickTimeBoxes.h"

#include "MediaEncodeError.h"

#include <QFile>
#include <QtEndian>

namespace {

// Holds offsets and no pointers, so a Box stays usable when its buffer is reallocated, as long as
// nothing is inserted ahead of it. A box at offset 100 with size 24 and a header of 8 has its body
// at 108 and its end at 124.
struct Box {
    qint64 offset = 0; // of the header, within the buffer
    qint64 size = 0;   // header included
    int header = 8;
    QByteArray type;

    qint64 body() const { return offset + header; }
    qint64 end() const { return offset + size; }
};

// The boxes laid side by side in data[begin, end).
std::vector<Box> children(const QByteArray& data, qint64 begin, qint64 end)
{
    std::vector<Box> boxes;
    qint64 at = begin;
    // Fewer than 8 remaining bytes cannot hold a header and are ignored.
    while (at + 8 <= end) {
        Box box;
        box.offset = at;
        box.size = qFromBigEndian<quint32>(data.constData() + at);
        box.type = data.mid(at + 4, 4);
        // A size of 1 means that the real size follows the type as 64 bits, which makes the header
        // 16 bytes long.
        if (box.size == 1) {
            if (at + 16 > end) {
                break;
            }
            box.size = qint64(qFromBigEndian<quint64>(data.constData() + at + 8));
            box.header = 16;
        } else if (box.size == 0) {
            // A size of 0 means that the box runs to the end of the enclosing range.
            box.size = end - at;
        }
        // A size smaller than the header could leave the walk standing still, and one past the end
        // would lead outside the range. Either ends the walk, and the boxes found so far are
        // returned.
        if (box.size < box.header || box.end() > end) {
            break;
        }
        boxes.push_back(box);
        at = box.end();
    }
    return boxes;
}

// Returns the first match; later boxes of the same type are not seen.
std::optional<Box> child(const QByteArray& data, const Box& parent, const char* type, int skip = 0)
{
    for (const Box& box : children(data, parent.body() + skip, parent.end())) {
        if (box.type == type) {
            return box;
        }
    }
    return std::nullopt;
}

// The 'moov' box at the top level of a file, and the whole box read into memory.
struct Movie {
    qint64 fileOffset = 0;
    QByteArray data; // the 'moov' box alone
};

std::optional<Movie> readMovie(QFile& file)
{
    const qint64 length = file.size();
    qint64 at = 0;
    while (at + 8 <= length) {
        file.seek(at);
        // 16 bytes cover a 64-bit size as well. A short box at the end of the file may give fewer,
        // but 8 are needed for size and type.
        const QByteArray header = file.read(16);
        if (header.size() < 8) {
            break;
        }
        qint64 size = qFromBigEndian<quint32>(header.constData());
        if (size == 1 && header.size() == 16) {
            size = qint64(qFromBigEndian<quint64>(header.constData() + 8));
        } else if (size == 0) {
            size = length - at;
        }
        if (size < 8 || at + size > length) {
            break;
        }
        if (header.mid(4, 4) == "moov") {
            // The whole box is read into memory, so one above 256 MiB is refused, with the same
            // empty result as a file that has none.
            if (size > 256 * 1024 * 1024) {
                return std::nullopt;
            }
            file.seek(at);
            Movie movie{at, file.read(size)};
            if (movie.data.size() != size) {
                return std::nullopt;
            }
            return movie;
        }
        at += size;
    }
    return std::nullopt;
}

// Needs data to start with a well-formed box, since front() must not be called on an empty list.
Box wholeBox(const QByteArray& data)
{
    return children(data, 0, data.size()).front();
}

// The chain moov, trak, mdia, minf, stbl of the first track whose handler is `handler`.
std::optional<std::vector<Box>> trackPath(const QByteArray& movie, const char* handler)
{
    const std::vector<Box> top = children(movie, 0, movie.size());
    if (top.empty() || top.front().type != "moov") {
        return std::nullopt;
    }
    const Box moov = top.front();
    for (const Box& trak : children(movie, moov.body(), moov.end())) {
        if (trak.type != "trak") {
            continue;
        }
        const auto mdia = child(movie, trak, "mdia");
        const auto hdlr = mdia ? child(movie, *mdia, "hdlr") : std::nullopt;
        // hdlr: version and flags, pre-defined, then the handler type.
        if (!hdlr || hdlr->body() + 12 > hdlr->end() || movie.mid(hdlr->body() + 8, 4) != handler) {
            continue;
        }
        const auto minf = child(movie, *mdia, "minf");
        const auto stbl = minf ? child(movie, *minf, "stbl") : std::nullopt;
        if (stbl) {
            // Ordered from the outermost box to the innermost: addTemporalLayerGroups() inserts at
            // the last one and enlarges them all.
            return std::vector<Box>{moov, trak, *mdia, *minf, *stbl};
        }
    }
    return std::nullopt;
}

// Most significant byte first: the value 24 in 4 bytes becomes 00 00 00 18. Higher bits that do
// not fit are dropped.
void appendBig(QByteArray& out, quint64 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) {
        out.append(char((value >> (8 * i)) & 0xFF));
    }
}

QByteArray box(const char* type, const QByteArray& body)
{
    QByteArray out;
    // The size counts the 8 bytes of the header too.
    appendBig(out, quint64(body.size() + 8), 4);
    out.append(type, 4);
    out.append(body);
    return out;
}

// Sample group description, version 1: a fixed entry length, or a length before each entry when 0.
QByteArray descriptionBox(const char* groupingType, const std::vector<QByteArray>& entries)
{
    // Only the first entry is measured, so all entries must have the same length. A single empty
    // entry gives length 0 and is written as its own 4-byte length of 0, which makes a box of 28
    // bytes.
    const int length = entries.empty() ? 0 : int(entries.front().size());
    QByteArray body;
    appendBig(body, 0x01000000, 4); // version 1, no flags
    body.append(groupingType, 4);
    appendBig(body, quint64(length), 4);
    appendBig(body, entries.size(), 4);
    for (const QByteArray& entry : entries) {
        if (length == 0) {
            appendBig(body, quint64(entry.size()), 4);
        }
        body.append(entry);
    }
    return box("sgpd", body);
}

// Sample to group: runs of samples that share an entry.
QByteArray mappingBox(const char* groupingType, const std::vector<uint32_t>& sampleEntries)
{
    // Entries 1, 2, 2, 1 become the runs (1, 1), (2, 2), (1, 1), each stored in 8 bytes.
    std::vector<std::pair<uint32_t, uint32_t>> runs; // count, entry
    for (uint32_t entry : sampleEntries) {
        if (!runs.empty() && runs.back().second == entry) {
            ++runs.back().first;
        } else {
            runs.emplace_back(1, entry);
        }
    }
    QByteArray body;
    appendBig(body, 0, 4);
    body.append(groupingType, 4);
    appendBig(body, runs.size(), 4);
    for (const auto& [count, entry] : runs) {
        appendBig(body, count, 4);
        appendBig(body, entry, 4);
    }
    return box("sbgp", body);
}

[[noreturn]] void failWrite(const QString& reason)
{
    throw MediaEncodeError(MediaEncodeError::Stage::write, reason);
}

} // namespace

std::optional<QuickTimeBoxes::TrackHeader> QuickTimeBoxes::trackHeader(const QString& path, int trackId)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const std::optional<Movie> movie = readMovie(file);
    if (!movie) {
        return std::nullopt;
    }
    const QByteArray& data = movie->data;
    const Box moov = wholeBox(data);
    for (const Box& trak : children(data, moov.body(), moov.end())) {
        const auto tkhd = trak.type == "trak" ? child(data, trak, "tkhd") : std::nullopt;
        if (!tkhd) {
            continue;
        }
        const char* body = data.constData() + tkhd->body();
        const int version = quint8(body[0]);
        // The id follows 4 bytes of version and flags and two times: 4 + 4 + 4 = 12 with 32-bit
        // times, 4 + 8 + 8 = 20 with 64-bit ones.
        const qint64 idOffset = version == 1 ? 20 : 12;
        // Version 1 has 64-bit times and duration; then reserved, layer, group, volume.
        const qint64 volumeOffset = version == 1 ? 44 : 36;
        if (tkhd->body() + volumeOffset + 2 > tkhd->end()) {
            continue;
        }
        if (int(qFromBigEndian<quint32>(body + idOffset)) != trackId) {
            continue;
        }
        TrackHeader header;
        // The flags fill bytes 1 to 3 of the body; the lowest bit of the last one marks the track
        // as enabled.
        header.enabled = (quint8(body[3]) & 0x01) != 0;
        // Signed 8.8 fixed point: 0x0100 reads as 1.0 and 0x0080 as 0.5.
        header.volume = qFromBigEndian<qint16>(body + volumeOffset) / 256.0;
        return header;
    }
    return std::nullopt;
}

// The length does not depend on the arguments, which lets descriptionBox() store one length for
// both layers.
QByteArray QuickTimeBoxes::temporalLayerEntry(int layer, int level)
{
    QByteArray entry;
    appendBig(entry, quint64(layer), 1);
    appendBig(entry, 2, 1);                 // profile space 0, tier 0, profile 2 (Main 10)
    appendBig(entry, 0x60000000, 4);        // compatible with Main and Main 10
    appendBig(entry, 0x900000000000ULL, 6); // progressive source, frame-only
    appendBig(entry, quint64(level), 1);
    appendBig(entry, 0, 2); // maximum bit rate: not given
    appendBig(entry, 0, 2); // average bit rate: not given
    appendBig(entry, 0, 1); // constant frame rate: not given
    appendBig(entry, 0, 2); // maximum frame rate: not given
    appendBig(entry, 0, 2); // average frame rate: not given
    return entry;
}

// The file must be open for reading and writing. sampleLayers needs one element per sample of the
// video track, in the order of the sample table, because the runs are counted from the first
// sample.
void QuickTimeBoxes::addTemporalLayerGroups(QFile& file, const std::vector<uint8_t>& sampleLayers, int level)
{
    std::optional<Movie> movie = readMovie(file);
    // The box grows in place, so anything behind it would be overwritten. Media data lies ahead of
    // it and does not move, which keeps the track's chunk offsets right.
    if (!movie || movie->fileOffset + movie->data.size() != file.size()) {
        failWrite(QStringLiteral("the movie box is not at the end of the file"));
    }
    const auto path = trackPath(movie->data, "vide");
    if (!path) {
        failWrite(QStringLiteral("the movie has no video sample table"));
    }
    std::vector<uint32_t> layerEntries;
    std::vector<uint32_t> accessEntries;
    layerEntries.reserve(sampleLayers.size());
    accessEntries.reserve(sampleLayers.size());
    for (uint8_t layer : sampleLayers) {
        // Entry numbers start at 1, and 0 means that a sample belongs to no group. Layers 0, 1, 0
        // give the layer entries 1, 2, 1 and the access entries 0, 1, 0. Any layer above 0 shares
        // entry 2.
        layerEntries.push_back(layer == 0 ? 1 : 2);
        accessEntries.push_back(layer == 0 ? 0 : 1);
    }
    QByteArray groups;
    groups += descriptionBox("tscl", {temporalLayerEntry(0, level), temporalLayerEntry(1, level)});
    groups += mappingBox("tscl", layerEntries);
    groups += descriptionBox("tsas", {QByteArray()});
    groups += mappingBox("tsas", accessEntries);
    groups += descriptionBox("stsa", {QByteArray()});
    groups += mappingBox("stsa", accessEntries);

    QByteArray& data = movie->data;
    const Box stbl = path->back();
    // The headers of all boxes in path lie before this point, so their offsets still hold after
    // the insertion.
    data.insert(stbl.end(), groups);
    for (const Box& ancestor : *path) {
        // Every box around the insertion grows by the same amount, 'stbl' included: with 200 bytes
        // of groups, a size of 1000 becomes 1200. Only the 32-bit size field is rewritten, so a
        // box with a 16-byte header or a sum beyond 32 bits is refused before anything is written
        // to the file.
        if (ancestor.header != 8 || ancestor.size + groups.size() > 0xFFFFFFFFLL) {
            failWrite(QStringLiteral("the movie box is too large"));
        }
        qToBigEndian<quint32>(quint32(ancestor.size + groups.size()), data.data() + ancestor.offset);
    }
    if (!file.seek(movie->fileOffset) || file.write(data) != data.size() || !file.flush()) {
        failWrite(file.errorString());
    }
}

std::optional<QuickTimeBoxes::SampleGroup> QuickTimeBoxes::sampleGroup(const QString& path,
                                                                       const QByteArray& groupingType)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const std::optional<Movie> movie = readMovie(file);
    const auto chain = movie ? trackPath(movie->data, "vide") : std::nullopt;
    if (!chain) {
        return std::nullopt;
    }
    const QByteArray& data = movie->data;
    SampleGroup group;
    bool found = false;
    // The description and the mapping may come in either order; whatever matches the grouping type
    // is added to the same group.
    for (const Box& item : children(data, chain->back().body(), chain->back().end())) {
        const char* body = data.constData() + item.body();
        if (item.size < item.header + 12 || data.mid(item.body() + 4, 4) != groupingType) {
            continue;
        }
        if (item.type == "sgpd") {
            // A mapping alone is not enough: without a description the function returns nothing.
            found = true;
            const int version = quint8(body[0]);
            const quint32 length = version >= 1 ? qFromBigEndian<quint32>(body + 8) : 0;
            // Version 0 has no length field, so its entry count comes 4 bytes earlier.
            qint64 at = item.body() + (version >= 1 ? 12 : 8);
            const quint32 count = qFromBigEndian<quint32>(data.constData() + at);
            at += 4;
            for (quint32 i = 0; i < count && at <= item.end(); ++i) {
                quint32 size = length;
                // A common length of 0 means that each entry carries its own length in front.
                if (size == 0 && version >= 1) {
                    size = qFromBigEndian<quint32>(data.constData() + at);
                    at += 4;
                }
                if (at + size > item.end()) {
                    break;
                }
                group.entries.push_back(data.mid(at, size));
                at += size;
            }
        } else if (item.type == "sbgp") {
            const quint32 count = qFromBigEndian<quint32>(body + 8);
            qint64 at = item.body() + 12;
            for (quint32 i = 0; i < count && at + 8 <= item.end(); ++i, at += 8) {
                const quint32 samples = qFromBigEndian<quint32>(data.constData() + at);
                const quint32 entry = qFromBigEndian<quint32>(data.constData() + at + 4);
                // Expands a run back into one element per sample: 3 samples of entry 2 add 2, 2,
                // 2.
                group.sampleEntries.insert(group.sampleEntries.end(), samples, entry);
            }
        }
    }
    return found ? std::optional(group) : std::nullopt;
}
