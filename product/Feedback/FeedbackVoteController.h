#pragma once

#include "AppLogger.h"
#include "FeedbackManager.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The optimistic vote toggle of topic cards, the topic detail and item rows: the voted set and the
// cached count change at once, the vote goes out, and a failure puts both back as they were before the
// tap (and is logged). A tap on an id whose vote is still out is ignored, so answers and undos never
// cross.
class FeedbackVoteController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Moves on every change of the manager's state, so bindings on the voted sets are re-read.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    explicit FeedbackVoteController(FeedbackManager& manager, QObject* parent = nullptr);
    static FeedbackVoteController* create(QQmlEngine*, QJSEngine*);

    int revision() const { return revision_; }

    Q_INVOKABLE bool isTopicVoted(const QString& topicId) const;
    Q_INVOKABLE bool isItemVoted(const QString& itemId) const;
    Q_INVOKABLE bool isTopicVoteInFlight(const QString& topicId) const;
    Q_INVOKABLE bool isItemVoteInFlight(const QString& itemId) const;

    // `count` is the count the tapping view shows; returns false when the tap was ignored. The topic
    // card's vote goes through FeedbackTopicRow, the item row's through FeedbackItemRow.
    Q_INVOKABLE bool toggleTopicVote(const QString& topicId, qint64 count);
    Q_INVOKABLE bool toggleItemVote(const QString& itemId, qint64 count);
    // A failed vote is logged at `failureSite`, the view action that sent it.
    bool toggleTopicVote(const QString& topicId, qint64 count, const AppLogger::Location& failureSite);
    bool toggleItemVote(const QString& itemId, qint64 count, const AppLogger::Location& failureSite);

signals:
    void revisionChanged();
    // A vote's request ended, either way.
    void voteFinished(const QString& id, bool succeeded);

private:
    enum class Kind { topic, item };
    bool toggle(Kind kind, const QString& id, qint64 count, const AppLogger::Location& failureSite);
    void send(Kind kind, const QString& id, bool wasVoted, qint64 count,
              const AppLogger::Location& failureSite);
    QCoro::Task<void> runVote(const Kind& kind, const QString& id, const bool& wasVoted, const qint64& count,
                              const AppLogger::Location& failureSite);
    void setVoted(Kind kind, const QString& id, bool voted);
    void setCount(Kind kind, const QString& id, qint64 count);

    QPointer<FeedbackManager> manager_;
    QSet<QString> topicsInFlight_;
    QSet<QString> itemsInFlight_;
    int revision_ = 0;
};
