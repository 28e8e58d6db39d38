#pragma once

#include "CancellationToken.h"
#include "FeedbackTopicsMirror.h"

// The topic list's state: the mirrored topics under the list's filter ("Active" keeps open topics,
// "Completed" completed ones), the topic whose detail sheet is open and the create sheet.
class FeedbackListModel : public FeedbackTopicsMirror {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasSelectedTopic READ hasSelectedTopic NOTIFY selectedTopicChanged)
    Q_PROPERTY(FeedbackTopic selectedTopic READ selectedTopicValue NOTIFY selectedTopicChanged)
    Q_PROPERTY(
        bool showCreateSheet READ showCreateSheet WRITE setShowCreateSheet NOTIFY showCreateSheetChanged)

public:
    // Follows FeedbackManager::shared().
    explicit FeedbackListModel(QObject* parent = nullptr);
    explicit FeedbackListModel(FeedbackManager& manager, QObject* parent = nullptr);

    bool hasSelectedTopic() const { return selectedTopic_.has_value(); }
    std::optional<FeedbackTopic> selectedTopic() const { return selectedTopic_; }
    FeedbackTopic selectedTopicValue() const { return selectedTopic_.value_or(FeedbackTopic()); }
    bool showCreateSheet() const { return showCreateSheet_; }
    void setShowCreateSheet(bool shown);

    // On screen: follows the manager, and loads the topics when none are cached. Leaving the screen
    // cancels that first load; a refresh runs on.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void selectTopic(const QString& topicId);
    Q_INVOKABLE void clearSelection();
    // The create sheet made an item.
    Q_INVOKABLE void itemCreated();

signals:
    void selectedTopicChanged();
    void showCreateSheetChanged();

private:
    bool keeps(FeedbackFilter filter, FeedbackStatus status) const override;
    QStringList labels() const override;

    std::optional<FeedbackTopic> selectedTopic_;
    bool showCreateSheet_ = false;
    CancellationToken firstLoad_;
};
