#pragma once

#include "VistrelStats.h"

#include <QHash>
#include <QString>
#include <QUtf8StringView>
#include <deque>
#include <optional>
#include <vector>

// Vistrel record name to its counts, small enough to hold a whole catalog: a name that is a UUID in
// canonical form (lower or upper case) takes 16 bytes, any other name keeps its text. Entries never move
// while the map grows, so it never holds two copies of them. Iterates in insertion order.
class VistrelStatsMap {
public:
    class const_iterator;

    qsizetype size() const { return qsizetype(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }

    // The counts of `name`, added as zeros when missing.
    VistrelStats& operator[](QStringView name);
    void insert(QStringView name, const VistrelStats& stats) { (*this)[name] = stats; }
    bool contains(QStringView name) const;
    // Zeros when missing.
    VistrelStats value(QStringView name) const;

    // Marks `name` (UTF-8, as a database lists it) to stay, adding it as zeros when missing.
    void keep(QUtf8StringView name);
    // Removes every entry not marked since the last call, and clears the marks.
    void removeUnkept();

    const_iterator begin() const;
    const_iterator end() const;
    QHash<QString, VistrelStats> toHash() const;

    // The same names with the same counts, in any order.
    bool operator==(const VistrelStatsMap& other) const;

private:
    enum class Kind : quint8 { lowerUuid, upperUuid, text };
    // A UUID's 128 bits, or for a text name its offset and length in text_.
    struct Entry {
        quint64 high = 0;
        quint64 low = 0;
        VistrelStats stats;
        Kind kind = Kind::text;
        bool kept = false;
    };
    // A name as looked up: its UUID bits, or its text.
    struct Probe {
        quint64 high = 0;
        quint64 low = 0;
        Kind kind = Kind::text;
        QStringView text;
        size_t hash = 0;
    };

    static Probe probe(QStringView name);
    // The probe of a canonical UUID, or none.
    template <typename Char> static std::optional<Probe> uuidProbe(const Char* name, qsizetype size);
    static size_t hashOf(quint64 high, quint64 low, Kind kind);
    Probe probe(const Entry& entry) const;
    QStringView text(const Entry& entry) const;
    QString name(const Entry& entry) const;
    bool matches(const Entry& entry, const Probe& probe) const;
    const Entry* find(const Probe& probe) const;
    Entry& findOrAdd(const Probe& probe);
    void rebuildIndex(size_t capacity);

    std::deque<Entry> entries_;
    // Open addressing over entries_: position + 1, 0 for a free slot; never more than half full.
    std::vector<quint32> slots_;
    QString text_;
};

class VistrelStatsMap::const_iterator {
public:
    const_iterator(const VistrelStatsMap& map, qsizetype position) : map_(&map), position_(position) {}
    QString key() const { return map_->name(map_->entries_[size_t(position_)]); }
    const VistrelStats& value() const { return map_->entries_[size_t(position_)].stats; }
    const VistrelStats& operator*() const { return value(); }
    const_iterator& operator++()
    {
        ++position_;
        return *this;
    }
    bool operator==(const const_iterator& other) const = default;

private:
    const VistrelStatsMap* map_;
    qsizetype position_;
};
