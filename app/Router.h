#pragma once

#include "BrowserRoute.h"

#include <QList>
#include <QObject>

class CatalogManager;

// The main window's navigation state: the top-level page and the pages pushed on top of it. Main
// thread only; views bind to it, pages push and pop the stack themselves.
class Router : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        QString publishVistrel READ publishVistrel WRITE setPublishVistrel NOTIFY publishVistrelChanged)
    Q_PROPERTY(double inspectorWidth READ inspectorWidth WRITE setInspectorWidth NOTIFY inspectorWidthChanged)
    // What the window's views show: {name, id, title, symbolName} of the base route and of each pushed one.
    Q_PROPERTY(QVariantMap baseRoute READ baseRouteDescription NOTIFY currentBaseRouteChanged)
    // Described once per change of the stack, so that views may read it as often as they like.
    Q_PROPERTY(QVariantList path READ pathDescription NOTIFY browserRouteChanged)
    Q_PROPERTY(QVariantList topLevelRoutes READ topLevelRouteDescriptions CONSTANT)

public:
    // The modal sheets the window can show; nothing shows one yet.
    enum class Sheet { onboarding };

    // The most pages the stack holds above the base route; a push past it drops the oldest.
    static constexpr qsizetype maximumStackDepth = 32;

    // Starts on Discover with an empty stack and records its page event.
    explicit Router(CatalogManager* catalogManager, QObject* parent = nullptr);

    const QList<BrowserRoute>& browserRoute() const { return browserRoute_; }
    // Keeps the last maximumStackDepth routes of a longer path.
    void setBrowserRoute(const QList<BrowserRoute>& path);
    const BrowserRoute& currentBaseRoute() const { return currentBaseRoute_; }
    void setCurrentBaseRoute(const BrowserRoute& route);
    std::optional<Sheet> sheet() const { return sheet_; }
    // The identifier of the library vistrel being published; empty for none.
    QString publishVistrel() const { return publishVistrel_; }
    void setPublishVistrel(const QString& vistrelID);
    double inspectorWidth() const { return inspectorWidth_; }
    void setInspectorWidth(double width);
    const QList<BrowserRoute>& staticRoutes() const { return staticRoutes_; }
    CatalogManager* catalogManager() const { return catalogManager_; }

    // Empties the stack and shows `route` as the top-level page, even the one already shown.
    void navigate(const BrowserRoute& to);
    // Pushes a page on the stack and records its page event, as a page that opens another does.
    void push(const BrowserRoute& route);
    // Shows a page a link names: pushes it, unless it is the page shown already (the top of the stack,
    // or the base route when the stack is empty), which is left as it is.
    void show(const BrowserRoute& route);
    // Shows the route a detail path names as show() does; prints a line and changes nothing for any
    // other path.
    void showDetail(const QString& forPath);
    // Swaps the top of the stack for `route`; a plain push on an empty stack.
    void replaceLast(const BrowserRoute& with);

    // navigate(to:) for a top-level page named by its case name; false for any other name.
    Q_INVOKABLE bool navigateTo(const QString& caseName);
    // Removes the top of the stack; false when it is empty.
    Q_INVOKABLE bool pop();

    QVariantMap baseRouteDescription() const { return describe(currentBaseRoute_); }
    QVariantList pathDescription() const { return pathDescription_; }
    QVariantList topLevelRouteDescriptions() const;
    static QVariantMap describe(const BrowserRoute& route);

    // The route a shelf section's detail path names.
    static std::optional<BrowserRoute> route(const QString& forDetailPath);

signals:
    void browserRouteChanged();
    void currentBaseRouteChanged();
    void publishVistrelChanged();
    void inspectorWidthChanged();

private:
    QList<BrowserRoute> browserRoute_;
    QVariantList pathDescription_;
    BrowserRoute currentBaseRoute_ = BrowserRoute::discover();
    std::optional<Sheet> sheet_;
    QString publishVistrel_;
    double inspectorWidth_ = 0;
    const QList<BrowserRoute> staticRoutes_{BrowserRoute::feedback(), BrowserRoute::library()};
    CatalogManager* catalogManager_;
};
