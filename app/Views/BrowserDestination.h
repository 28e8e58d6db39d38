#pragma once

#include "BrowseEnvironment.h"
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

    // `defaults` holds the persisted Browse filters that only the `browse` route restores. A Browse route's
    // properties are the Browse page's first state (BrowsePageModel::properties).
    static BrowserDestination page(const BrowserRoute& route, const Preferences& defaults);
    // What the Browse page is opened with for a route of the catalog: nothing for `browse`, the newest
    // order, the searched text, the category or the section query; nothing for another route.
    static BrowseEnvironment::Arguments browseArguments(const BrowserRoute& route);
    QVariantMap toVariantMap() const;
};
