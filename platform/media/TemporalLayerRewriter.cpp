#include "TemporalLayerRewriter.h"

#include <QtEndian>
#include <vector>

namespace {

const int trailN = 0;
const int vps = 32;
const int sps = 33;

// The payload without emulation prevention bytes (00 00 03 → 00 00).
QByteArray rbsp(const QByteArray& payload)
{
    QByteArray out;
    out.reserve(payload.size());
    int zeros = 0;
    for (const char c : payload) {
        if (zeros >= 2 && quint8(c) == 3) {
            zeros = 0;
            continue;
        }
        zeros = c == 0 ? zeros + 1 : 0;
        out.append(c);
    }
    return out;
}

// The payload with emulation prevention bytes put back.
QByteArray escaped(const QByteArray& raw)
{
    QByteArray out;
    out.reserve(raw.size() + raw.size() / 64 + 4);
    int zeros = 0;
    for (const char c : raw) {
        if (zeros >= 2 && quint8(c) <= 3) {
            out.append(char(3));
            zeros = 0;
        }
        zeros = c == 0 ? zeros + 1 : 0;
        out.append(c);
    }
    return out;
}

class BitReader {
public:
    explicit BitReader(const QByteArray& data, qint64 bit) : data_(data), bit_(bit) {}

    bool valid() const { return bit_ <= qint64(data_.size()) * 8; }
    qint64 position() const { return bit_; }

    int bit()
    {
        if (bit_ >= qint64(data_.size()) * 8) {
            ++bit_;
            return 0;
        }
        const int value = (quint8(data_[int(bit_ / 8)]) >> (7 - bit_ % 8)) & 1;
        ++bit_;
        return value;
    }
    // Exp-Golomb code.
    void skipUnsigned()
    {
        int zeros = 0;
        while (bit() == 0 && zeros < 32 && valid()) {
            ++zeros;
        }
        bit_ += zeros;
    }
    quint32 readUnsigned()
    {
        int zeros = 0;
        while (bit() == 0 && zeros < 32 && valid()) {
            ++zeros;
        }
        quint32 value = 0;
        for (int i = 0; i < zeros; ++i) {
            value = value << 1 | quint32(bit());
        }
        return (1u << zeros) - 1 + value;
    }

private:
    const QByteArray& data_;
    qint64 bit_;
};

void clearBit(QByteArray& data, qint64 bit)
{
    data[int(bit / 8)] = char(quint8(data[int(bit / 8)]) & ~(0x80 >> (bit % 8)));
}

// payload: the RBSP after the NAL header. `subLayersByte` holds max_sub_layers_minus1 in its bits 0x0E;
// the general profile-tier-level ends at `profileEnd`.
QByteArray addSubLayer(const QByteArray& header, QByteArray payload, int subLayersByte, int profileEnd,
                       bool isVps)
{
    if (payload.size() <= profileEnd || (quint8(payload[subLayersByte]) & 0x0E) != 0) {
        return header + escaped(payload);
    }
    payload[subLayersByte] = char((quint8(payload[subLayersByte]) & ~0x0E) | 0x02);
    // Sub-layer profile and level present flags (0, 0) and seven reserved pairs of zero bits.
    payload.insert(profileEnd, QByteArray(2, '\0'));
    // One set of ordering values now speaks for both sub-layers.
    qint64 orderingFlag = qint64(profileEnd + 2) * 8;
    if (!isVps) {
        BitReader reader(payload, orderingFlag);
        reader.skipUnsigned(); // sps_seq_parameter_set_id
        const quint32 chroma = reader.readUnsigned();
        if (chroma == 3) {
            reader.bit(); // separate_colour_plane_flag
        }
        reader.skipUnsigned(); // width
        reader.skipUnsigned(); // height
        if (reader.bit()) {    // conformance window
            for (int i = 0; i < 4; ++i) {
                reader.skipUnsigned();
            }
        }
        reader.skipUnsigned(); // bit depths and picture order count length
        reader.skipUnsigned();
        reader.skipUnsigned();
        orderingFlag = reader.position();
        if (!reader.valid()) {
            return header + escaped(payload);
        }
    }
    clearBit(payload, orderingFlag);
    return header + escaped(payload);
}

} // namespace

QByteArray TemporalLayerRewriter::rewriteNal(const QByteArray& nal)
{
    if (nal.size() < 3) {
        return nal;
    }
    const int type = (quint8(nal[0]) >> 1) & 0x3F;
    if (type == trailN && (quint8(nal[1]) & 0x07) == 1) {
        QByteArray out = nal;
        out[1] = char((quint8(nal[1]) & ~0x07) | 2);
        return out;
    }
    // VPS: id, flags and layer count, sub-layers, nesting, 16 reserved bits, then 12 bytes of profile.
    if (type == vps) {
        return addSubLayer(nal.left(2), rbsp(nal.mid(2)), 1, 16, true);
    }
    // SPS: VPS id, sub-layers, nesting, then 12 bytes of profile.
    if (type == sps) {
        return addSubLayer(nal.left(2), rbsp(nal.mid(2)), 0, 13, false);
    }
    return nal;
}

QByteArray TemporalLayerRewriter::rewriteAnnexB(const QByteArray& stream)
{
    // Start positions of the NAL units (after each 00 00 01).
    std::vector<int> starts;
    for (int i = 0; i + 2 < stream.size(); ++i) {
        if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1) {
            starts.push_back(i + 3);
            i += 2;
        }
    }
    if (starts.empty()) {
        return stream;
    }
    QByteArray out = stream.left(starts.front());
    for (size_t n = 0; n < starts.size(); ++n) {
        int end = n + 1 < starts.size() ? starts[n + 1] - 3 : int(stream.size());
        // A four-byte start code's leading zero belongs to the next start, not to this unit.
        const bool longStart = n + 1 < starts.size() && end > starts[n] && stream[end - 1] == 0;
        if (longStart) {
            --end;
        }
        out += rewriteNal(stream.mid(starts[n], end - starts[n]));
        if (n + 1 < starts.size()) {
            out += longStart ? QByteArray::fromHex("00000001") : QByteArray::fromHex("000001");
        }
    }
    return out;
}

QByteArray TemporalLayerRewriter::rewriteLengthPrefixed(const QByteArray& sample)
{
    QByteArray out;
    int at = 0;
    while (at + 4 <= sample.size()) {
        const quint32 length = qFromBigEndian<quint32>(sample.constData() + at);
        if (length > quint32(sample.size() - at - 4)) {
            return sample;
        }
        const QByteArray nal = rewriteNal(sample.mid(at + 4, int(length)));
        char prefix[4];
        qToBigEndian<quint32>(quint32(nal.size()), prefix);
        out.append(prefix, 4);
        out += nal;
        at += 4 + int(length);
    }
    return at == sample.size() ? out : sample;
}

QByteArray TemporalLayerRewriter::rewriteConfigurationRecord(const QByteArray& record)
{
    if (record.size() < 23 || record[0] != 1) {
        return record;
    }
    QByteArray out = record.left(23);
    // numTemporalLayers: 2, in bits 0x38 of byte 21.
    out[21] = char((quint8(out[21]) & ~0x38) | (2 << 3));
    const int arrays = quint8(record[22]);
    int at = 23;
    for (int a = 0; a < arrays; ++a) {
        if (at + 3 > record.size()) {
            return record;
        }
        out += record.mid(at, 3);
        const int count = qFromBigEndian<quint16>(record.constData() + at + 1);
        at += 3;
        for (int n = 0; n < count; ++n) {
            if (at + 2 > record.size()) {
                return record;
            }
            const int length = qFromBigEndian<quint16>(record.constData() + at);
            if (at + 2 + length > record.size()) {
                return record;
            }
            const QByteArray nal = rewriteNal(record.mid(at + 2, length));
            char prefix[2];
            qToBigEndian<quint16>(quint16(nal.size()), prefix);
            out.append(prefix, 2);
            out += nal;
            at += 2 + length;
        }
    }
    return out;
}
