#pragma once

#include "DismissAction.h"
#include "NavigationItem.h"
#include "NavigationRouter.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <array>

// The navigation objects around an item, as QML reads them through `Navigation`: a value set on the
// item itself, else the nearest ancestor's. A change anywhere up the tree reaches every item below.
class NavigationAttached : public QObject {
    Q_OBJECT
    Q_PROPERTY(NavigationRouter* router READ router WRITE setRouter NOTIFY routerChanged)
    Q_PROPERTY(NavigationItem* navigationItem READ navigationItem WRITE setNavigationItem NOTIFY
                   navigationItemChanged)
    Q_PROPERTY(QObject* splitViewCoordinator READ splitViewCoordinator WRITE setSplitViewCoordinator NOTIFY
                   splitViewCoordinatorChanged)
    Q_PROPERTY(QObject* toolbarContentSetter READ toolbarContentSetter WRITE setToolbarContentSetter NOTIFY
                   toolbarContentSetterChanged)
    Q_PROPERTY(
        DismissAction* dismissAction READ dismissAction WRITE setDismissAction NOTIFY dismissActionChanged)
public:
    enum class Key { router, navigationItem, splitViewCoordinator, toolbarContentSetter, dismissAction };

    explicit NavigationAttached(QObject* owner);

    // The attached object of an item, made when `create` is set.
    static NavigationAttached* of(QObject* object, bool create = true);

    NavigationRouter* router() const { return qobject_cast<NavigationRouter*>(resolve(Key::router)); }
    void setRouter(NavigationRouter* router) { set(Key::router, router); }
    NavigationItem* navigationItem() const
    {
        return qobject_cast<NavigationItem*>(resolve(Key::navigationItem));
    }
    void setNavigationItem(NavigationItem* item) { set(Key::navigationItem, item); }
    QObject* splitViewCoordinator() const { return resolve(Key::splitViewCoordinator); }
    void setSplitViewCoordinator(QObject* coordinator) { set(Key::splitViewCoordinator, coordinator); }
    QObject* toolbarContentSetter() const { return resolve(Key::toolbarContentSetter); }
    void setToolbarContentSetter(QObject* setter) { set(Key::toolbarContentSetter, setter); }
    DismissAction* dismissAction() const { return qobject_cast<DismissAction*>(resolve(Key::dismissAction)); }
    void setDismissAction(DismissAction* action) { set(Key::dismissAction, action); }

signals:
    void routerChanged();
    void navigationItemChanged();
    void splitViewCoordinatorChanged();
    void toolbarContentSetterChanged();
    void dismissActionChanged();

private:
    static constexpr std::size_t keyCount = 5;

    QObject* resolve(Key key) const;
    void set(Key key, QObject* value);
    void announce(Key key);
    // Tells the attached objects of every item below `item` that inherit `key`.
    static void announceBelow(QQuickItem& item, Key key);

    QPointer<QQuickItem> item_;
    std::array<QPointer<QObject>, keyCount> values_;
    std::array<bool, keyCount> isSet_{};
};
