#pragma once

#include "DeepLink.h"
#include "MenuManager.h"

#include <QObject>
#include <QQmlEngine>
#include <functional>
#include <memory>

class ClientManager;
class Router;
class VistrelWindowController;

// The main application's start-up: the menu bar, then analytics, the services, the launch log, the
// main window and the launch event; afterwards it carries out menu actions and links from outside.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    // Makes the client manager once the services exist; nothing supervises the client without one.
    using ClientManagerFactory = std::function<std::unique_ptr<ClientManager>()>;
    static std::unique_ptr<ClientManager> systemClientManager();

    explicit AppDelegate(ClientManagerFactory makeClientManager = systemClientManager);
    ~AppDelegate() override;

    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();

    // Brings the window forward.
    void activate();
    // Each link is carried out in turn; one that cannot be opened is logged and only activates.
    void openUrls(const QStringList& uris);
    void open(const DeepLink& link);
    void createNewVistrel();

    MenuManager& menuManager() { return menus_; }
    Router& router() { return *router_; }
    VistrelWindowController* windowController() const { return windowController_.get(); }
    ClientManager* clientManager() const { return clientManager_.get(); }

private:
    void installMenuHandlers();
    // Sends an editing action (undo, copy, ...) to the item that has the keyboard focus.
    void sendToFocusItem(const char* method);

    QQmlEngine engine_;
    MenuManager menus_;
    ClientManagerFactory makeClientManager_;
    std::unique_ptr<Router> router_;
    std::unique_ptr<ClientManager> clientManager_;
    std::unique_ptr<VistrelWindowController> windowController_;
};
