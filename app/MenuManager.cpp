#include "MenuManager.h"

namespace {

QVariantMap item(const QString& text, const QString& action, const QString& shortcut = {})
{
    return {{QStringLiteral("text"), text},
            {QStringLiteral("action"), action},
            {QStringLiteral("shortcut"), shortcut}};
}

QVariantMap separator()
{
    return {{QStringLiteral("separator"), true}};
}

QVariantMap menu(const QString& title, const QVariantList& items)
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("items"), items}};
}

} // namespace

MenuManager::MenuManager(QObject* parent) : QObject(parent) {}

void MenuManager::build(const QString& applicationName, bool extraDebugLogging)
{
    menus_ = {
        addApplicationMenu(applicationName), addFileMenu(), addEditMenu(), addViewMenu(), addWindowMenu(),
        addHelpMenu(extraDebugLogging)};
}

QVariantMap MenuManager::addApplicationMenu(const QString& applicationName)
{
    // Services, Hide Others and Show All belong to a global application menu, which a menu bar drawn
    // inside the window is not.
    return menu(
        applicationName,
        {item(QStringLiteral("About ") + applicationName, QStringLiteral("showAbout")), separator(),
         item(QStringLiteral("Check for Updates..."), QStringLiteral("checkForUpdates")), separator(),
         item(QStringLiteral("Hide ") + applicationName, QStringLiteral("hide"), QStringLiteral("Ctrl+H")),
         separator(),
         item(QStringLiteral("Quit ") + applicationName, QStringLiteral("terminate"),
              QStringLiteral("Ctrl+Q"))});
}

QVariantMap MenuManager::addFileMenu()
{
    return menu(QStringLiteral("File"), {item(QStringLiteral("Create New Vistrel"),
                                              QStringLiteral("createNewVistrel"), QStringLiteral("Ctrl+N"))});
}

QVariantMap MenuManager::addEditMenu()
{
    return menu(QStringLiteral("Edit"),
                {item(QStringLiteral("Undo"), QStringLiteral("undo"), QStringLiteral("Ctrl+Z")),
                 item(QStringLiteral("Redo"), QStringLiteral("redo"), QStringLiteral("Shift+Ctrl+Z")),
                 separator(), item(QStringLiteral("Cut"), QStringLiteral("cut"), QStringLiteral("Ctrl+X")),
                 item(QStringLiteral("Copy"), QStringLiteral("copy"), QStringLiteral("Ctrl+C")),
                 item(QStringLiteral("Paste"), QStringLiteral("paste"), QStringLiteral("Ctrl+V")),
                 item(QStringLiteral("Select All"), QStringLiteral("selectAll"), QStringLiteral("Ctrl+A"))});
}

QVariantMap MenuManager::addViewMenu()
{
    // The platform's own item: the shown page's refresh.
    return menu(QStringLiteral("View"),
                {item(QStringLiteral("Refresh"), QStringLiteral("refresh"), QStringLiteral("Ctrl+R"))});
}

QVariantMap MenuManager::addWindowMenu()
{
    return menu(
        QStringLiteral("Window"),
        {item(QStringLiteral("Close"), QStringLiteral("performClose"), QStringLiteral("Ctrl+W")),
         item(QStringLiteral("Minimize"), QStringLiteral("performMiniaturize"), QStringLiteral("Ctrl+M")),
         item(QStringLiteral("Zoom"), QStringLiteral("performZoom")), separator(),
         item(QStringLiteral("Enter Full Screen"), QStringLiteral("toggleFullScreen"),
              QStringLiteral("F11"))});
}

QVariantMap MenuManager::addHelpMenu(bool extraDebugLogging)
{
    QVariantMap debugLogging =
        item(QStringLiteral("Extra Debug Logging"), QStringLiteral("toggleExtraDebugLogging"));
    debugLogging.insert(QStringLiteral("checkable"), true);
    debugLogging.insert(QStringLiteral("checked"), extraDebugLogging);
    return menu(QStringLiteral("Help"),
                {item(QStringLiteral("Visit Website"), QStringLiteral("visitWebsite")),
                 item(QStringLiteral("Report a Problem"), QStringLiteral("reportProblem")), separator(),
                 debugLogging});
}

QVariantList MenuManager::shortcuts() const
{
    QVariantList shortcuts;
    for (const QVariant& menu : menus_) {
        for (const QVariant& entry : menu.toMap().value(QStringLiteral("items")).toList()) {
            const QVariantMap item = entry.toMap();
            const QString sequence = item.value(QStringLiteral("shortcut")).toString();
            if (!sequence.isEmpty()) {
                shortcuts.append(
                    QVariantMap{{QStringLiteral("sequence"), sequence},
                                {QStringLiteral("action"), item.value(QStringLiteral("action"))}});
            }
        }
    }
    return shortcuts;
}

void MenuManager::setHandler(const QString& action, Handler handler)
{
    handlers_.insert(action, std::move(handler));
}

bool MenuManager::trigger(const QString& action)
{
    const auto handler = handlers_.constFind(action);
    if (handler == handlers_.constEnd() || !*handler) {
        return false;
    }
    (*handler)();
    return true;
}
