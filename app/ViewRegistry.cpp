#include "ViewRegistry.h"

#include <QQmlEngine>

ViewRegistry::ViewRegistry(QObject* parent) : QObject(parent) {}

ViewRegistry* ViewRegistry::shared()
{
    static ViewRegistry* registry = new ViewRegistry();
    return registry;
}

ViewRegistry* ViewRegistry::create(QQmlEngine*, QJSEngine*)
{
    QQmlEngine::setObjectOwnership(shared(), QQmlEngine::CppOwnership);
    return shared();
}

void ViewRegistry::registerView(const QString& name, const QUrl& component)
{
    views_.insert(name, component);
}

QUrl ViewRegistry::view(const QString& name) const
{
    return views_.value(name);
}

QUrl ViewRegistry::page(const QString& routeName) const
{
    return view(QStringLiteral("page:") + routeName);
}
