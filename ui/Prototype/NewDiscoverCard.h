#pragma once

#include "NewDiscoverPattern.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

// The values the discover design is built from; each gets a random id when it is built.

// One wallpaper tile: its texts, the fallback gradient and pattern, and a picture when one was found.
struct NewDiscoverCard {
    QUuid id;
    QString title;
    QString subtitle;
    QString kicker;
    QList<QColor> colors;
    NewDiscoverPattern::Kind pattern = NewDiscoverPattern::SoftOrbits;
    QUrl imageURL;
};

struct NewDiscoverCollection {
    QUuid id;
    QString title;
    QString subtitle;
    int count = 0;
    NewDiscoverCard artwork;
};

struct NewDiscoverSection {
    QUuid id;
    QString title;
    QString subtitle;
    QList<QColor> baseColors;
    QList<NewDiscoverCard> wallpapers;
};

struct NewDiscoverBlock {
    enum Style { Shelf, Atmospheric };
    QUuid id;
    Style style = Shelf;
    NewDiscoverSection section;
};
