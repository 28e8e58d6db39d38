#include "NavigationRouter.h"

#include "AppLogger.h"
#include "HostingController.h"

namespace {

// Type names without their namespace, as the log lines give them.
QString unqualifiedName(QMetaType type)
{
    const QString name = QString::fromLatin1(type.name());
    const qsizetype separator = name.lastIndexOf(QLatin1String("::"));
    return separator < 0 ? name : name.mid(separator + 2);
}

} // namespace

NavigationRouter::NavigationRouter(QObject* parent) : QObject(parent)
{
    AppLogger::setEmoji(QStringLiteral("🧭"), QString::fromLatin1(__FILE__));
    AppLogger::debug(QStringLiteral("Initialized NavigationRouter"));
}

void NavigationRouter::store(QMetaType type, Destination destination)
{
    factories_.insert(type.id(), std::move(destination));
}

void NavigationRouter::logRegistration(const char* form, QMetaType type)
{
    AppLogger::debug(
        QStringLiteral("Registered %1 destination for %2").arg(QLatin1String(form), unqualifiedName(type)));
}

void NavigationRouter::reportMismatch(QMetaType expected, const AnyRoute& route)
{
    const QString message = QStringLiteral("Router expected route of type %1, got %2")
                                .arg(unqualifiedName(expected), unqualifiedName(route.metaType()));
    Q_ASSERT_X(false, "NavigationRouter", qPrintable(message));
    AppLogger::error(message);
}

NavigationRouter& NavigationRouter::navigationDestination(QMetaType type, QQmlComponent* component)
{
    store(type, QPointer<QQmlComponent>(component));
    logRegistration("View", type);
    return *this;
}

void NavigationRouter::navigationDestination(const QString& typeName, QQmlComponent* component)
{
    const QMetaType type = QMetaType::fromName(typeName.toLatin1());
    if (!type.isValid()) {
        AppLogger::warning(QStringLiteral("No route type named %1").arg(typeName));
        return;
    }
    navigationDestination(type, component);
}

QQuickItem* NavigationRouter::view(const AnyRoute& route, QQuickItem* parent)
{
    QQuickItem* item = nullptr;
    const auto found = factories_.constFind(route.metaType().id());
    if (found == factories_.cend()) {
        AppLogger::warning(
            QStringLiteral("Attempting to present unregistered route: %1").arg(route.description()));
        item = new QQuickItem();
    } else if (const auto* component = std::get_if<QPointer<QQmlComponent>>(&*found);
               component && *component) {
        AppLogger::debug(QStringLiteral("Resolved view for route %1").arg(route.description()));
        item = HostingController::makeItem(**component, route);
    } else if (const auto* factory = std::get_if<ControllerFactory>(&*found)) {
        AppLogger::debug(QStringLiteral("Resolved ViewController for route %1, wrapping in AnyView")
                             .arg(route.description()));
        ViewController* controller = (*factory)(route);
        item = controller->item();
        // The item keeps its controller alive.
        controller->setParent(item);
    } else {
        item = new QQuickItem();
    }
    if (parent) {
        item->setParentItem(parent);
        item->setParent(parent);
    }
    return item;
}

ViewController* NavigationRouter::viewController(const AnyRoute& route)
{
    const auto found = factories_.constFind(route.metaType().id());
    if (found == factories_.cend()) {
        AppLogger::warning(
            QStringLiteral("Attempting to present unregistered route: %1").arg(route.description()));
        return new ViewController();
    }
    if (const auto* component = std::get_if<QPointer<QQmlComponent>>(&*found); component && *component) {
        AppLogger::debug(QStringLiteral("Resolved View for route %1, wrapping in NSHostingController")
                             .arg(route.description()));
        return new HostingController(**component, route);
    }
    if (const auto* factory = std::get_if<ControllerFactory>(&*found)) {
        AppLogger::debug(QStringLiteral("Resolved ViewController for route %1").arg(route.description()));
        return (*factory)(route);
    }
    return new ViewController();
}
