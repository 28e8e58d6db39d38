#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QJSEngine;
class QQmlEngine;

// Where the Discover page left its hero and its shelves, for the rest of the process: the hero page last
// current and, per shelf restoration key, the card the shelf was last scrolled to. Not observable, so
// writing it never redraws the page; not persisted.
class DiscoverViewRestorationStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static DiscoverViewRestorationStore& shared();
    static DiscoverViewRestorationStore* create(QQmlEngine*, QJSEngine*);

    std::optional<QString> heroItemID() const { return heroItemID_; }
    Q_INVOKABLE void setHeroItemID(const QString& id);
    // The remembered hero id when one of `itemIDs` has it; empty otherwise.
    Q_INVOKABLE QString restoredHeroItemID(const QStringList& itemIDs) const;
    // A shelf's remembered card; an empty id removes the shelf's entry.
    Q_INVOKABLE void setShelfScrolledID(const QString& restorationKey, const QString& vistrelId);
    Q_INVOKABLE QString shelfScrolledID(const QString& restorationKey) const;
    // The remembered card when one of `itemIDs` has it; empty otherwise.
    Q_INVOKABLE QString restoredScrollID(const QString& restorationKey, const QStringList& itemIDs) const;

private:
    explicit DiscoverViewRestorationStore(QObject* parent = nullptr) : QObject(parent) {}

    std::optional<QString> heroItemID_;
    QHash<QString, QString> shelfScrolledIDs_;
};
