#pragma once

#include "AppLogger.h"
#include "FeedbackManager.h"
#include "FeedbackRowsModel.h"
#include "FeedbackTopic.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class FeedbackVoteController;

// One topic in full: its header from the topic it was opened with, the vote and the cached items from
// the manager's state, and the comment box. A failed comment comes back into the field while the user
// has typed nothing new.
class FeedbackTopicDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(FeedbackTopic topic READ topic WRITE setTopic NOTIFY topicChanged)
    Q_PROPERTY(QString topicId READ topicId NOTIFY topicChanged)
    Q_PROPERTY(QString status READ status NOTIFY topicChanged)
    Q_PROPERTY(QString category READ category NOTIFY topicChanged)
    Q_PROPERTY(bool showsCategoryBadge READ showsCategoryBadge NOTIFY topicChanged)
    Q_PROPERTY(qint64 voteCount READ voteCount NOTIFY boardChanged)
    Q_PROPERTY(bool canVote READ canVote NOTIFY boardChanged)
    Q_PROPERTY(bool isVoted READ isVoted NOTIFY boardChanged)
    Q_PROPERTY(int requestCount READ requestCount NOTIFY boardChanged)
    Q_PROPERTY(QString requestCountText READ requestCountText NOTIFY boardChanged)
    Q_PROPERTY(FeedbackRowsModel* items READ items CONSTANT)
    Q_PROPERTY(QString commentText READ commentText WRITE setCommentText NOTIFY commentTextChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY canSubmitChanged)

public:
    static constexpr int minimumCommentLength = 10;

    // Works on FeedbackManager::shared() and the shared vote controller.
    explicit FeedbackTopicDetailModel(QObject* parent = nullptr);
    FeedbackTopicDetailModel(FeedbackManager& manager, FeedbackVoteController& votes,
                             QObject* parent = nullptr);

    FeedbackTopic topic() const { return topic_; }
    void setTopic(const FeedbackTopic& topic);
    QString topicId() const { return topic_.id; }
    QString status() const;
    QString category() const;
    bool showsCategoryBadge() const;
    // The manager's copy of the topic, else the one it was opened with.
    FeedbackTopic currentTopic() const;
    qint64 voteCount() const { return currentTopic().voteCount; }
    bool canVote() const;
    bool isVoted() const;
    int requestCount() const;
    QString requestCountText() const;
    FeedbackRowsModel* items() const { return items_; }
    QString commentText() const { return commentText_; }
    // Keeps the first 1000 characters.
    void setCommentText(const QString& text);
    bool isSubmitting() const { return isSubmitting_; }
    QString errorMessage() const { return errorMessage_; }
    bool canSubmit() const;

    // The view came on screen: loads the topic's items.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void vote();
    Q_INVOKABLE void submitComment();

signals:
    void topicChanged();
    void boardChanged();
    void commentTextChanged();
    void isSubmittingChanged();
    void errorMessageChanged();
    void canSubmitChanged();
    // A comment's request ended, either way.
    void commentFinished(bool succeeded);

private:
    void refreshBoard();
    void setSubmitting(bool submitting);
    void setErrorMessage(const QString& message);
    QCoro::Task<void> sendComment(const QString& comment, const AppLogger::Location& action);

    QPointer<FeedbackManager> manager_;
    QPointer<FeedbackVoteController> votes_;
    FeedbackTopic topic_;
    FeedbackRowsModel* items_;
    QString commentText_;
    bool isSubmitting_ = false;
    QString errorMessage_;
};
