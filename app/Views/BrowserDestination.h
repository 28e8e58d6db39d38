#pragma once

#include "BrowserRoute.h"

#include <QMetaType>
#include <QString>
#include <QVariantMap>

class Preferences;

Q_DECLARE_METATYPE(VistrelRecord)

// The page the browser area shows for a route: the registered view that makes it ("page:<name>"; every
// Browse route shares the Browse page, both detail routes the detail page), what it starts with, and its
// identity. A route whose identity changes gets a new page, state and all.
struct BrowserDestination {
    QString component;
    QVariantMap properties;
    QString identity;

    // `defaults` holds the persisted Browse filters that only the `browse` route restores.
    static BrowserDestination page(const BrowserRoute& route, const Preferences& defaults);
    QVariantMap toVariantMap() const;
};
