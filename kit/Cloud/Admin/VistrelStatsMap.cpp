#include "VistrelStatsMap.h"

#include <algorithm>
#include <array>

namespace {

constexpr qsizetype uuidLength = 36;
constexpr qsizetype dashPositions[] = {8, 13, 18, 23};
// Where the 32 hex digits of a canonical UUID stand, between its dashes.
constexpr quint8 digitPositions[32] = {0,  1,  2,  3,  4,  5,  6,  7,  9,  10, 11, 12, 14, 15, 16, 17,
                                       19, 20, 21, 22, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35};
constexpr quint8 lowerLetter = 0x10;
constexpr quint8 upperLetter = 0x20;
constexpr quint8 notHex = 0x40;

// A digit's value, marked when it is a letter; notHex for any other character. A table keeps the
// parse free of branches: every reference of a scan is parsed.
constexpr auto hexDigits = [] {
    std::array<quint8, 128> table{};
    table.fill(notHex);
    for (int i = 0; i < 10; ++i) {
        table['0' + i] = quint8(i);
    }
    for (int i = 0; i < 6; ++i) {
        table['a' + i] = quint8(10 + i) | lowerLetter;
        table['A' + i] = quint8(10 + i) | upperLetter;
    }
    return table;
}();

quint8 hexDigit(char c)
{
    return uchar(c) < 128 ? hexDigits[uchar(c)] : notHex;
}

quint8 hexDigit(char16_t c)
{
    return c < 128 ? hexDigits[c] : notHex;
}

} // namespace

template <typename Char>
std::optional<VistrelStatsMap::Probe> VistrelStatsMap::uuidProbe(const Char* name, qsizetype size)
{
    if (size != uuidLength) {
        return std::nullopt;
    }
    for (const qsizetype dash : dashPositions) {
        if (name[dash] != Char('-')) {
            return std::nullopt;
        }
    }
    quint8 marks = 0;
    const auto half = [name, &marks](int first) {
        quint64 value = 0;
        for (int i = first; i < first + 16; ++i) {
            const quint8 digit = hexDigit(name[digitPositions[i]]);
            marks |= digit;
            value = (value << 4) | (digit & 0xF);
        }
        return value;
    };
    Probe probe;
    probe.high = half(0);
    probe.low = half(16);
    // Mixed case would not read back as written; a name of digits alone reads the same either way.
    if ((marks & notHex) != 0 || (marks & (lowerLetter | upperLetter)) == (lowerLetter | upperLetter)) {
        return std::nullopt;
    }
    probe.kind = (marks & upperLetter) != 0 ? Kind::upperUuid : Kind::lowerUuid;
    probe.hash = hashOf(probe.high, probe.low, probe.kind);
    return probe;
}

size_t VistrelStatsMap::hashOf(quint64 high, quint64 low, Kind kind)
{
    // UUIDs made of counters differ in few bits, so the halves are mixed rather than used as they are.
    quint64 mixed = high ^ (low * 0x9E3779B97F4A7C15ULL) ^ quint64(kind);
    mixed ^= mixed >> 32;
    mixed *= 0xD6E8FEB86659FD93ULL;
    mixed ^= mixed >> 32;
    return size_t(mixed);
}

VistrelStatsMap::Probe VistrelStatsMap::probe(QStringView name)
{
    if (const std::optional<Probe> uuid = uuidProbe(name.utf16(), name.size())) {
        return *uuid;
    }
    Probe probe;
    probe.text = name;
    probe.hash = qHash(name);
    return probe;
}

VistrelStatsMap::Probe VistrelStatsMap::probe(const Entry& entry) const
{
    if (entry.kind == Kind::text) {
        return probe(text(entry));
    }
    return Probe{entry.high, entry.low, entry.kind, {}, hashOf(entry.high, entry.low, entry.kind)};
}

QStringView VistrelStatsMap::text(const Entry& entry) const
{
    return QStringView(text_).mid(qsizetype(entry.high), qsizetype(entry.low));
}

QString VistrelStatsMap::name(const Entry& entry) const
{
    if (entry.kind == Kind::text) {
        return text(entry).toString();
    }
    const char* hex = entry.kind == Kind::upperUuid ? "0123456789ABCDEF" : "0123456789abcdef";
    QString name(uuidLength, Qt::Uninitialized);
    QChar* out = name.data();
    for (const qsizetype dash : dashPositions) {
        out[dash] = QLatin1Char('-');
    }
    for (int digit = 0; digit < 32; ++digit) {
        const quint64 half = digit < 16 ? entry.high : entry.low;
        out[digitPositions[digit]] = QLatin1Char(hex[(half >> (60 - 4 * (digit % 16))) & 0xF]);
    }
    return name;
}

bool VistrelStatsMap::matches(const Entry& entry, const Probe& probe) const
{
    if (entry.kind != probe.kind) {
        return false;
    }
    if (entry.kind == Kind::text) {
        return text(entry) == probe.text;
    }
    return entry.high == probe.high && entry.low == probe.low;
}

const VistrelStatsMap::Entry* VistrelStatsMap::find(const Probe& probe) const
{
    if (slots_.empty()) {
        return nullptr;
    }
    const size_t mask = slots_.size() - 1;
    for (size_t slot = probe.hash & mask;; slot = (slot + 1) & mask) {
        const quint32 held = slots_[slot];
        if (held == 0) {
            return nullptr;
        }
        const Entry& entry = entries_[held - 1];
        if (matches(entry, probe)) {
            return &entry;
        }
    }
}

VistrelStatsMap::Entry& VistrelStatsMap::findOrAdd(const Probe& probe)
{
    if ((entries_.size() + 1) * 2 > slots_.size()) {
        rebuildIndex(std::max<size_t>(16, slots_.size() * 2));
    }
    const size_t mask = slots_.size() - 1;
    for (size_t slot = probe.hash & mask;; slot = (slot + 1) & mask) {
        const quint32 held = slots_[slot];
        if (held == 0) {
            Entry added;
            added.kind = probe.kind;
            if (probe.kind == Kind::text) {
                added.high = quint64(text_.size());
                added.low = quint64(probe.text.size());
                text_.append(probe.text);
            } else {
                added.high = probe.high;
                added.low = probe.low;
            }
            entries_.push_back(added);
            slots_[slot] = quint32(entries_.size());
            return entries_.back();
        }
        Entry& entry = entries_[held - 1];
        if (matches(entry, probe)) {
            return entry;
        }
    }
}

void VistrelStatsMap::rebuildIndex(size_t capacity)
{
    slots_.assign(capacity, 0);
    const size_t mask = capacity - 1;
    for (size_t position = 0; position < entries_.size(); ++position) {
        size_t slot = probe(entries_[position]).hash & mask;
        while (slots_[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        slots_[slot] = quint32(position + 1);
    }
}

VistrelStats& VistrelStatsMap::operator[](QStringView name)
{
    return findOrAdd(probe(name)).stats;
}

bool VistrelStatsMap::contains(QStringView name) const
{
    return find(probe(name)) != nullptr;
}

VistrelStats VistrelStatsMap::value(QStringView name) const
{
    const Entry* entry = find(probe(name));
    return entry ? entry->stats : VistrelStats{};
}

void VistrelStatsMap::keep(QUtf8StringView name)
{
    if (const std::optional<Probe> uuid = uuidProbe(name.data(), name.size())) {
        findOrAdd(*uuid).kept = true;
        return;
    }
    const QString text = name.toString();
    findOrAdd(probe(QStringView(text))).kept = true;
}

void VistrelStatsMap::removeUnkept()
{
    size_t kept = 0;
    for (Entry& entry : entries_) {
        if (entry.kept) {
            entry.kept = false;
            entries_[kept++] = entry;
        }
    }
    entries_.resize(kept);
    size_t capacity = 16;
    while (capacity < kept * 2) {
        capacity *= 2;
    }
    rebuildIndex(capacity);
}

VistrelStatsMap::const_iterator VistrelStatsMap::begin() const
{
    return const_iterator(*this, 0);
}

VistrelStatsMap::const_iterator VistrelStatsMap::end() const
{
    return const_iterator(*this, size());
}

QHash<QString, VistrelStats> VistrelStatsMap::toHash() const
{
    QHash<QString, VistrelStats> hash;
    hash.reserve(size());
    for (const Entry& entry : entries_) {
        hash.insert(name(entry), entry.stats);
    }
    return hash;
}

bool VistrelStatsMap::operator==(const VistrelStatsMap& other) const
{
    if (size() != other.size()) {
        return false;
    }
    return std::all_of(entries_.cbegin(), entries_.cend(), [this, &other](const Entry& entry) {
        const Entry* match = other.find(probe(entry));
        return match && match->stats == entry.stats;
    });
}
