#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The entries of the menus the playlist views build in code, as the views' Menu reads them:
// {text, action, argument, destructive} for an item, {separator: true}, {text, entries} for a submenu.
class PlaylistMenu {
public:
    static QVariantMap entry(const QString& text, const QString& action, const QString& argument = {},
                             bool destructive = false);
    static QVariantMap separator();
    static QVariantMap submenu(const QString& text, const QVariantList& entries);
    // A user playlist's favourite, duplicate, edit and delete entries.
    static QVariantList playlistActions(bool isFavorite, const QString& deleteTitle);
    // The delete confirmation's message for the playlist `name`.
    static QString deleteMessage(const QString& name);
};
