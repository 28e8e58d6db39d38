#pragma once

#include <QHash>
#include <QObject>
#include <QVariantList>
#include <functional>

// The main menu as a model the window's menu bar shows: each menu is {title, items}; each item is
// {text, action, shortcut, checkable, checked, separator}. Choosing an item calls the handler
// registered for its action; an action without one does nothing.
class MenuManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList menus READ menus CONSTANT)
    // {sequence, action} of every item with a shortcut, for the window to listen to.
    Q_PROPERTY(QVariantList shortcuts READ shortcuts CONSTANT)

public:
    explicit MenuManager(QObject* parent = nullptr);

    // Application, File, Edit, an empty View, Window and Help, in this order. `applicationName` is the
    // main bundle's name; `extraDebugLogging` the initial state of that Help item.
    void build(const QString& applicationName, bool extraDebugLogging);

    static QVariantMap addApplicationMenu(const QString& applicationName);
    static QVariantMap addFileMenu();
    static QVariantMap addEditMenu();
    static QVariantMap addViewMenu();
    static QVariantMap addWindowMenu();
    static QVariantMap addHelpMenu(bool extraDebugLogging);

    QVariantList menus() const { return menus_; }
    QVariantList shortcuts() const;

    using Handler = std::function<void()>;
    void setHandler(const QString& action, Handler handler);
    // Returns whether a handler ran.
    Q_INVOKABLE bool trigger(const QString& action);

private:
    QVariantList menus_;
    QHash<QString, Handler> handlers_;
};
