#pragma once

#include "FeedbackFilter.h"
#include "FeedbackManager.h"
#include "FeedbackRowsModel.h"
#include "FeedbackTopic.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// A topic view's copies of the manager's topics and loading flag, each taken over only when it
// differs, and the rows of the topics its filter keeps, in the manager's order. Which statuses a
// filter keeps, and its labels, are the view's own.
class FeedbackTopicsMirror : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(int topicCount READ topicCount NOTIFY topicsChanged)
    Q_PROPERTY(
        int selectedFilter READ selectedFilterIndex WRITE setSelectedFilterIndex NOTIFY selectedFilterChanged)
    Q_PROPERTY(QStringList filterLabels READ filterLabels CONSTANT)
    Q_PROPERTY(FeedbackRowsModel* filteredTopics READ filteredTopicRows CONSTANT)
    Q_PROPERTY(ContentCase contentCase READ contentCase NOTIFY contentCaseChanged)

public:
    // What the list area shows, tested in this order.
    enum class ContentCase { loading, empty, list };
    Q_ENUM(ContentCase)

    ~FeedbackTopicsMirror() override;

    const QList<FeedbackTopic>& topics() const { return topics_; }
    int topicCount() const { return int(topics_.size()); }
    bool isLoading() const { return isLoading_; }
    FeedbackFilter selectedFilter() const { return selectedFilter_; }
    void setSelectedFilter(FeedbackFilter filter);
    int selectedFilterIndex() const { return int(selectedFilter_); }
    void setSelectedFilterIndex(int index);
    QStringList filterLabels() const;
    QList<FeedbackTopic> filteredTopics() const;
    FeedbackRowsModel* filteredTopicRows() const { return rows_; }
    ContentCase contentCase() const;
    // The topic of that id among the copies, if any.
    std::optional<FeedbackTopic> topic(const QString& id) const;

    // The row values of one topic, shared by every topic list.
    static QVariantMap topicRow(const FeedbackTopic& topic);

signals:
    void isLoadingChanged();
    void topicsChanged();
    void selectedFilterChanged();
    void contentCaseChanged();

protected:
    FeedbackTopicsMirror(FeedbackManager& manager, QObject* parent);

    FeedbackManager& manager() const { return *manager_; }
    // Takes the manager's current values, then each change, until unfollow().
    void follow();
    void unfollow();
    // Rebuilds the rows, e.g. after a change of what a row shows besides its topic.
    void refreshRows();
    // Called when the copy of the topics really changed (not for the initial empty list).
    virtual void topicsReplaced(const QList<FeedbackTopic>& topics);
    // A row's values beyond its topic's.
    virtual QVariantMap decorated(QVariantMap row) const { return row; }

private:
    virtual bool keeps(FeedbackFilter filter, FeedbackStatus status) const = 0;
    virtual QStringList labels() const = 0;
    void mirrorTopics(const QList<FeedbackTopic>& topics);
    void mirrorLoading(bool loading);
    void updateContentCase();

    QPointer<FeedbackManager> manager_;
    QList<FeedbackTopic> topics_;
    bool isLoading_ = false;
    FeedbackFilter selectedFilter_ = FeedbackFilter::new_;
    FeedbackRowsModel* rows_;
    ContentCase contentCase_ = ContentCase::empty;
    QList<QMetaObject::Connection> connections_;
};
