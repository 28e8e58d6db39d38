#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class Preferences;
class UserAlerts;

// The blocked tags of the standard "blockedTags", sorted by code point, and the "enableTagBlocking"
// switch. A tag is added trimmed and lower-cased; every change writes the whole set. Follows writes from
// anywhere. A change that cannot be written is not taken: the stored set stays and the cause is shown
// once. Main thread.
class BlockedTagsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enableTagBlocking READ enableTagBlocking WRITE setEnableTagBlocking NOTIFY enableTagBlockingChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY tagsChanged)

public:
    enum Role { TagRole = Qt::UserRole + 1 };

    // Over the current SettingsEnvironment's standard preferences and alerts.
    explicit BlockedTagsModel(QObject* parent = nullptr);
    BlockedTagsModel(Preferences& standard, UserAlerts* alerts, QObject* parent);

    static QString normalized(const QString& input);
    // Sorted by code point, not by locale.
    static QStringList sorted(const QSet<QString>& tags);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QStringList& tags() const { return tags_; }
    bool enableTagBlocking() const;
    void setEnableTagBlocking(bool enabled);

    // Adds the normalised input and returns what the field shows next: empty once something was added
    // (or was there already), the input itself when it normalises to nothing or cannot be written.
    Q_INVOKABLE QString addTag(const QString& input);
    Q_INVOKABLE void removeTag(const QString& tag);

signals:
    void enableTagBlockingChanged();
    void tagsChanged();

private:
    void reload();
    bool storeTags(const QSet<QString>& tags);

    Preferences& standard_;
    UserAlerts* alerts_;
    QStringList tags_;
};
