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

void ViewRegistry::registerView(const QString& name, const QUrl& component, const QVariantMap& properties)
{
    views_.insert(name, component);
    properties_.insert(name, properties);
}

QUrl ViewRegistry::view(const QString& name) const
{
    return views_.value(name);
}

QUrl ViewRegistry::page(const QString& routeName) const
{
    return view(QStringLiteral("page:") + routeName);
}

QVariantMap ViewRegistry::properties(const QString& name) const
{
    return properties_.value(name);
}
