#include "SplitViewController.h"

#include "ItemExtensions.h"
#include "MainQueue.h"
#include "NavigationAttached.h"
#include "Toolbar.h"

#include <QQuickWindow>
#include <QSet>

namespace {

const QString moduleFolder = QStringLiteral("qrc:/qt/qml/Norvane/Core/");

} // namespace

SplitViewController::SplitViewController(CollectionNavigator& navigator, NavigationRouter& router,
                                         QQmlEngine& engine, QObject* parent)
    : ViewController(parent), navigator_(&navigator), router_(&router), engine_(&engine),
      columnComponent_(new QQmlComponent(&engine, QUrl(moduleFolder + "SplitColumn.qml"), this))
{
    QPointer<SplitViewController> guarded(this);
    // Every list, the current one too, arrives on a later turn of the event loop.
    subscription_ = navigator.routesPublisher().sink([guarded](const QList<AnyRoute>& routes) {
        if (SplitViewController* controller = guarded.data()) {
            deliverLater(*controller, [controller, routes] { controller->applyRoutes(routes); });
        }
    });
    connect(item(), &QQuickItem::windowChanged, this, &SplitViewController::updateToolbarInset);
}

QQuickItem* SplitViewController::loadView()
{
    QQmlComponent component(engine_, QUrl(moduleFolder + "SplitNavigationView.qml"));
    auto* view = qobject_cast<QQuickItem*>(component.create());
    if (!view) {
        return ViewController::loadView();
    }
    NavigationAttached::of(view)->setRouter(router_);
    return view;
}

QList<QQuickItem*> SplitViewController::columns() const
{
    QList<QQuickItem*> result;
    QQuickItem* view = const_cast<SplitViewController*>(this)->item();
    const int count = view->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QQuickItem* column = nullptr;
        QMetaObject::invokeMethod(view, "itemAt", Q_RETURN_ARG(QQuickItem*, column), Q_ARG(int, i));
        result.append(column);
    }
    return result;
}

int SplitViewController::indexOf(QQuickItem* column) const
{
    return int(columns().indexOf(column));
}

QQuickItem* SplitViewController::makeColumn(const AnyRoute& route, bool first)
{
    ViewController* controller = router_->viewController(route);
    ++madeCount_;
    auto* column = qobject_cast<QQuickItem*>(
        columnComponent_->createWithInitialProperties({{QStringLiteral("fixedWidth"), first}}));
    if (!column) {
        column = new QQuickItem();
    }
    column->setParent(this);
    controller->setParent(column);
    addChild(*controller);
    QQuickItem* content = controller->item();
    auto* container = column->property("container").value<QQuickItem*>();
    content->setParentItem(container ? container : column);
    ItemExtensions::activate(*content, ItemExtensions::ConstraintsSet::fillSuperview);
    connect(column, &QQuickItem::xChanged, this, &SplitViewController::updateToolbarInset);
    routeToItem_.insert(route, {column, controller});
    return column;
}

void SplitViewController::applyRoutes(const QList<AnyRoute>& routes)
{
    if (routes == currentRoutes_) {
        return;
    }
    currentRoutes_ = routes;
    QQuickItem* view = item();
    const QSet<AnyRoute> kept(routes.cbegin(), routes.cend());
    for (auto it = routeToItem_.begin(); it != routeToItem_.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        const int index = indexOf(it->item);
        if (index >= 0) {
            QMetaObject::invokeMethod(view, "takeItem", Q_ARG(int, index));
        }
        delete it->item.data();
        it = routeToItem_.erase(it);
    }
    // Positions count distinct routes: a repeated route shares its first occurrence's column.
    int position = 0;
    QSet<AnyRoute> placed;
    for (const AnyRoute& route : routes) {
        if (placed.contains(route)) {
            continue;
        }
        placed.insert(route);
        const auto found = routeToItem_.constFind(route);
        if (found != routeToItem_.cend()) {
            const int current = indexOf(found->item);
            if (current >= 0 && current != position) {
                QMetaObject::invokeMethod(view, "moveItem", Q_ARG(int, current), Q_ARG(int, position));
            }
        } else {
            QQuickItem* column = makeColumn(route, position == 0);
            QMetaObject::invokeMethod(view, "insertItem", Q_ARG(int, position), Q_ARG(QQuickItem*, column));
        }
        ++position;
    }
    updateToolbarInset();
}

void SplitViewController::updateToolbarInset()
{
    QQuickWindow* window = item()->window();
    Toolbar* toolbar = window ? Toolbar::attached(*window) : nullptr;
    if (!toolbar || !trackedItemIndex_) {
        return;
    }
    const QList<QQuickItem*> current = columns();
    if (*trackedItemIndex_ < 0 || *trackedItemIndex_ >= current.size()) {
        return;
    }
    toolbar->setLeadingInset(current[*trackedItemIndex_]->x());
}
