#pragma once

#include "NewDiscoverCard.h"

#include <QHash>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The built-in sample content of the discover design: hero cards, collections, the body's blocks and the
// utility section. Cards whose image key has a picture in the thumbnail index carry its file URL.
struct NewDiscoverSample {
    QList<NewDiscoverCard> heroItems;
    QList<NewDiscoverCollection> collections;
    QList<NewDiscoverBlock> blocks;
    NewDiscoverSection utilitySection;
};

// The sample content for the views, as lists of maps (cards: id, title, subtitle, kicker, colors,
// pattern, imageURL), built once per process from the shared thumbnail index.
class NewDiscoverContent : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList heroItems READ heroItems CONSTANT)
    Q_PROPERTY(QVariantList collections READ collections CONSTANT)
    Q_PROPERTY(QVariantList blocks READ blocks CONSTANT)
    Q_PROPERTY(QVariantMap utilitySection READ utilitySection CONSTANT)

public:
    explicit NewDiscoverContent(QObject* parent = nullptr) : QObject(parent) {}

    static NewDiscoverSample build(const QHash<QString, QString>& thumbnailIndex);
    static const NewDiscoverSample& shared();
    // The 30 image keys the sample cards are named after (upper-case UUID texts).
    static QStringList imageKeys();

    static QVariantMap toVariant(const NewDiscoverCard& card);
    static QVariantMap toVariant(const NewDiscoverSection& section);
    // The atmospheric section's rows: the first four cards, and the rest.
    static std::pair<QList<NewDiscoverCard>, QList<NewDiscoverCard>>
    splitFeatured(const QList<NewDiscoverCard>& wallpapers);

    QVariantList heroItems() const;
    QVariantList collections() const;
    QVariantList blocks() const;
    QVariantMap utilitySection() const;
};
