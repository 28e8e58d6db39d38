#pragma once

#include "VistrelPromotionMenuAction.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class CatalogManager;
class ProfileManager;
class QJSEngine;
class QQmlEngine;
class VistrelCardStatusStore;

// The context menu of a catalog card: "Download" or "Cancel Download" (none once in the library and not
// downloading), then "Favorite" or "Unfavorite". Each call makes new entries; the first one reads the
// library into the status store. A favourite entry asks for what its title says, so a list that changed
// meanwhile is never toggled the wrong way. Main thread.
class VistrelPromotionCard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    struct Services {
        VistrelCardStatusStore& store;
        CatalogManager& catalog;
        ProfileManager& profiles;
    };

    explicit VistrelPromotionCard(Services services, QObject* parent = nullptr);
    // Over the shared catalog manager and status store.
    static VistrelPromotionCard* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    // Entries owned by `owner` (the menu that shows them), for the record name `vistrelID`.
    Q_INVOKABLE QList<VistrelPromotionMenuAction*> makeContextMenu(const QString& vistrelID, QObject* owner);

private:
    Services services_;
};
