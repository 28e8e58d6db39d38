#pragma once

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class Preferences;
class ProfileManager;
class Router;
class Updater;

// What the sidebar shows: its page rows with the one of the router's base page selected, the update
// row while an update is known, and the profile row with the user's small avatar in the ring of the
// stored points' tier. Clicks open the rows' pages. Main thread.
class SidebarMenuModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the shell")
    // Each row: {key (the route's case name), title, symbol}.
    Q_PROPERTY(QVariantList topRows READ topRows CONSTANT)
    Q_PROPERTY(QVariantList bottomRows READ bottomRows CONSTANT)
    // The selected row's key, "user_profile" for the profile row; empty when none is.
    Q_PROPERTY(QString selectedRow READ selectedRow NOTIFY selectedRowChanged)
    Q_PROPERTY(bool isUpdateAvailable READ isUpdateAvailable NOTIFY updateChanged)
    Q_PROPERTY(QString updateTitle READ updateTitle NOTIFY updateChanged)
    Q_PROPERTY(QList<QColor> ringColors READ ringColors NOTIFY profilePointsChanged)
    // The loaded avatar as a data URL; empty for the placeholder.
    Q_PROPERTY(QUrl avatar READ avatar NOTIFY avatarChanged)

public:
    SidebarMenuModel(Router& router, Updater& updater, ProfileManager& profiles, Preferences& standard,
                     QObject* parent = nullptr);

    QVariantList topRows() const;
    QVariantList bottomRows() const;
    QString selectedRow() const;
    bool isUpdateAvailable() const;
    QString updateTitle() const;
    static QString updateTitle(const std::optional<QString>& availableVersion);
    qint64 profilePoints() const;
    QList<QColor> ringColors() const;
    QUrl avatar() const { return avatar_; }

    Q_INVOKABLE void open(const QString& key);
    // The signed-in user's profile page; nothing before the profile is loaded.
    Q_INVOKABLE void openProfile();
    Q_INVOKABLE void checkForUpdates();

signals:
    void selectedRowChanged();
    void updateChanged();
    void profilePointsChanged();
    void avatarChanged();

private:
    void followProfile();
    QCoro::Task<> loadAvatar(const QString& key);

    Router& router_;
    Updater& updater_;
    QPointer<ProfileManager> profiles_;
    Preferences& standard_;
    std::optional<QString> avatarKey_;
    QUrl avatar_;
};
