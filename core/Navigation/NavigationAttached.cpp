#include "NavigationAttached.h"

#include "Navigation.h"
#include "TreeLookup.h"

#include <QtQml/qqml.h>

// Made by the module's type registrar.
extern void qml_register_types_Norvane_Core();

NavigationAttached::NavigationAttached(QObject* owner)
    : QObject(owner), item_(qobject_cast<QQuickItem*>(owner))
{
    if (item_) {
        // Qt Quick has no propagation of attached values, so a new parent means resolving anew.
        connect(item_, &QQuickItem::parentChanged, this, [this] {
            for (std::size_t key = 0; key < keyCount; ++key) {
                if (!isSet_[key]) {
                    announce(Key(key));
                    announceBelow(*item_, Key(key));
                }
            }
        });
    }
}

NavigationAttached* NavigationAttached::of(QObject* object, bool create)
{
    // C++ may ask before any engine has imported the module; attaching needs its types registered.
    static const bool registered = [] {
        if (qmlTypeId("Norvane.Core", 1, 0, "Navigation") < 0) {
            qml_register_types_Norvane_Core();
        }
        return true;
    }();
    Q_UNUSED(registered);
    return qobject_cast<NavigationAttached*>(qmlAttachedPropertiesObject<Navigation>(object, create));
}

QObject* NavigationAttached::resolve(Key key) const
{
    const auto index = std::size_t(key);
    if (isSet_[index] || !item_) {
        return values_[index].data();
    }
    const NavigationAttached* holder = TreeLookup::nearestAncestor<NavigationAttached>(
        *item_, [](QQuickItem* item) { return of(item, false); },
        [index](const NavigationAttached& attached) { return attached.isSet_[index]; });
    return holder ? holder->values_[index].data() : nullptr;
}

void NavigationAttached::set(Key key, QObject* value)
{
    const auto index = std::size_t(key);
    if (isSet_[index] && values_[index] == value) {
        return;
    }
    isSet_[index] = true;
    values_[index] = value;
    announce(key);
    if (item_) {
        announceBelow(*item_, key);
    }
}

void NavigationAttached::announce(Key key)
{
    switch (key) {
    case Key::router:
        emit routerChanged();
        break;
    case Key::navigationItem:
        emit navigationItemChanged();
        break;
    case Key::splitViewCoordinator:
        emit splitViewCoordinatorChanged();
        break;
    case Key::toolbarContentSetter:
        emit toolbarContentSetterChanged();
        break;
    case Key::dismissAction:
        emit dismissActionChanged();
        break;
    }
}

void NavigationAttached::announceBelow(QQuickItem& item, Key key)
{
    const auto index = std::size_t(key);
    TreeLookup::forEachInheritingBelow<NavigationAttached>(
        item, [](QQuickItem* child) { return of(child, false); },
        [index](const NavigationAttached& attached) { return attached.isSet_[index]; },
        [key](NavigationAttached& attached) { attached.announce(key); });
}
