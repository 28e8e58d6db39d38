#include "BlockedTagsModel.h"

#include "AppServices.h"
#include "AppSettings.h"
#include "SettingsEnvironment.h"
#include "SettingsWrite.h"

#include <algorithm>

BlockedTagsModel::BlockedTagsModel(QObject* parent)
    : BlockedTagsModel(SettingsEnvironment::current().services->standard(),
                       &SettingsEnvironment::current().services->alerts(), parent)
{
}

BlockedTagsModel::BlockedTagsModel(Preferences& standard, UserAlerts* alerts, QObject* parent)
    : QAbstractListModel(parent), standard_(standard), alerts_(alerts),
      tags_(sorted(standard.get(AppSettings::blockedTags())))
{
    connect(&standard_, &Preferences::changed, this, [this](const QString& key) {
        if (key == AppSettings::blockedTags().name) {
            reload();
        } else if (key == AppSettings::enableTagBlocking().name) {
            emit enableTagBlockingChanged();
        }
    });
}

QString BlockedTagsModel::normalized(const QString& input)
{
    return input.trimmed().toLower();
}

QStringList BlockedTagsModel::sorted(const QSet<QString>& tags)
{
    QStringList list(tags.begin(), tags.end());
    std::sort(list.begin(), list.end(),
              [](const QString& left, const QString& right) { return left.toUcs4() < right.toUcs4(); });
    return list;
}

int BlockedTagsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(tags_.size());
}

QVariant BlockedTagsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= tags_.size() || role != TagRole) {
        return {};
    }
    return tags_.at(index.row());
}

QHash<int, QByteArray> BlockedTagsModel::roleNames() const
{
    return {{TagRole, "tag"}};
}

bool BlockedTagsModel::enableTagBlocking() const
{
    return standard_.get(AppSettings::enableTagBlocking());
}

void BlockedTagsModel::setEnableTagBlocking(bool enabled)
{
    if (!SettingsWrite::attempt(QStringLiteral("BlockedTagsModel: failed to store the tag blocking switch"),
                                alerts_, [&] { standard_.set(AppSettings::enableTagBlocking(), enabled); })) {
        emit enableTagBlockingChanged(); // the switch shows the stored state again
    }
}

QString BlockedTagsModel::addTag(const QString& input)
{
    const QString tag = normalized(input);
    if (tag.isEmpty()) {
        return input;
    }
    QSet<QString> tags = standard_.get(AppSettings::blockedTags());
    tags.insert(tag);
    if (!storeTags(tags)) {
        return input;
    }
    return {};
}

void BlockedTagsModel::removeTag(const QString& tag)
{
    QSet<QString> tags = standard_.get(AppSettings::blockedTags());
    tags.remove(tag);
    storeTags(tags);
}

bool BlockedTagsModel::storeTags(const QSet<QString>& tags)
{
    return SettingsWrite::attempt(QStringLiteral("BlockedTagsModel: failed to store the blocked tags"),
                                  alerts_, [&] { standard_.set(AppSettings::blockedTags(), tags); });
}

void BlockedTagsModel::reload()
{
    const QStringList next = sorted(standard_.get(AppSettings::blockedTags()));
    if (next == tags_) {
        return;
    }
    // Row by row, so that a chip that stays keeps its view and the others come and go with a transition.
    for (int row = int(tags_.size()) - 1; row >= 0; --row) {
        if (!next.contains(tags_.at(row))) {
            beginRemoveRows({}, row, row);
            tags_.removeAt(row);
            endRemoveRows();
        }
    }
    for (int row = 0; row < next.size(); ++row) {
        if (row >= tags_.size() || tags_.at(row) != next.at(row)) {
            beginInsertRows({}, row, row);
            tags_.insert(row, next.at(row));
            endInsertRows();
        }
    }
    emit tagsChanged();
}
