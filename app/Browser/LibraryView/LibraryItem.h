#pragma once

#include "VistrelRecord.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <optional>
#include <variant>

class ManagedObject;
class Vistrel;

// One item of the Library page: a vistrel of the local store, or a favourite known only from its cloud
// record. A downloaded vistrel and its record share one id. The local entity belongs to the store's
// context; holders drop items whose entity a save deletes (refersToAny) before the context frees it.
class LibraryItem {
public:
    // What the grid sorts and searches by is read from the entity once, here: every change of the
    // store publishes new items.
    static LibraryItem local(Vistrel& vistrel);
    static LibraryItem remote(VistrelRecord record) { return LibraryItem(std::move(record)); }

    bool isLocal() const { return std::holds_alternative<Local>(value_); }
    bool isRemote() const { return !isLocal(); }
    // The entity of a local item, null for a remote one.
    Vistrel* vistrel() const;
    // The record of a remote item.
    const VistrelRecord* record() const { return std::get_if<VistrelRecord>(&value_); }

    // The entity's identifier or the record's name. The store gives every entity an identifier when it
    // is saved; one still without is given a new one here and saved at once, so it stays the same.
    QString id() const;
    // One line for the logs: id, source, media type, size, duration and bytes.
    QString logSummary() const;

    // What the sort options and the search read.
    QString title() const;
    std::optional<QString> optionalTitle() const;
    QString type() const;
    qint64 width() const;
    qint64 height() const;
    std::optional<QDateTime> insertedAt() const;
    QString details() const;
    qint64 fileSize() const;
    double duration() const;

    // Whether the item is a local one whose entity is among `objects`.
    bool refersToAny(const QSet<ManagedObject*>& objects) const;

private:
    struct Local {
        Vistrel* vistrel;
        QString id;
        std::optional<QString> title;
        QString type;
        qint64 width;
        qint64 height;
        std::optional<QDateTime> insertedAt;
    };

    explicit LibraryItem(Local local) : value_(std::move(local)) {}
    explicit LibraryItem(VistrelRecord record) : value_(std::move(record)) {}
    const Local* localFields() const { return std::get_if<Local>(&value_); }
    // The entity's identifier; one still missing is assigned and saved.
    static QString identifier(Vistrel& vistrel);

    std::variant<Local, VistrelRecord> value_;
};
