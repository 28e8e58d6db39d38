#include "PlaylistMenu.h"

QVariantMap PlaylistMenu::entry(const QString& text, const QString& action, const QString& argument,
                                bool destructive)
{
    return {{QStringLiteral("text"), text},
            {QStringLiteral("action"), action},
            {QStringLiteral("argument"), argument},
            {QStringLiteral("destructive"), destructive}};
}

QVariantMap PlaylistMenu::separator()
{
    return {{QStringLiteral("separator"), true}};
}

QVariantMap PlaylistMenu::submenu(const QString& text, const QVariantList& entries)
{
    return {{QStringLiteral("text"), text}, {QStringLiteral("entries"), entries}};
}

QVariantList PlaylistMenu::playlistActions(bool isFavorite, const QString& deleteTitle)
{
    return {isFavorite ? entry(QStringLiteral("Unfavorite"), QStringLiteral("unfavorite"))
                       : entry(QStringLiteral("Favorite"), QStringLiteral("favorite")),
            entry(QStringLiteral("Duplicate"), QStringLiteral("duplicate")),
            separator(),
            entry(QStringLiteral("Edit…"), QStringLiteral("edit")),
            separator(),
            entry(deleteTitle, QStringLiteral("delete"), {}, true)};
}

QString PlaylistMenu::deleteMessage(const QString& name)
{
    return QStringLiteral("This will permanently remove \"") + name +
           QStringLiteral("\". Your vistrels will not be deleted.");
}
