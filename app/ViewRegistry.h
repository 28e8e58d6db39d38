#pragma once

#include <QHash>
#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Where the window finds the views other parts of the application provide (the sidebar, the player
// bar, the page of each route, ...), by name. A name nothing registered shows a labelled placeholder.
class ViewRegistry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static ViewRegistry* shared();
    static ViewRegistry* create(QQmlEngine*, QJSEngine*);

    // `properties` are given to every view made under the name, before the placing view's own.
    void registerView(const QString& name, const QUrl& component, const QVariantMap& properties = {});
    // The component registered for the name; empty for none.
    Q_INVOKABLE QUrl view(const QString& name) const;
    Q_INVOKABLE QVariantMap properties(const QString& name) const;
    // The page of a route: its registered view under "page:<route name>".
    Q_INVOKABLE QUrl page(const QString& routeName) const;

private:
    explicit ViewRegistry(QObject* parent = nullptr);

    QHash<QString, QUrl> views_;
    QHash<QString, QVariantMap> properties_;
};
