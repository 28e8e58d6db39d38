#pragma once

#include "FeedbackMessages.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

// The five feedback functions of the stand-in backend, over a board kept in memory: topics, items and
// votes keyed by the caller's userId, which it trusts as the real backend does. Pending reports and
// topics stay pending until they are reviewed, after a set delay: a report without a topic is filed
// under a topic of its own, a pending topic is opened.
class FeedbackBoardStandIn : public QObject {
    Q_OBJECT

public:
    struct Answer {
        int status = 200;
        QByteArray body;
    };

    explicit FeedbackBoardStandIn(QObject* parent = nullptr);

    static bool serves(const QString& function);
    Answer answer(const QString& function, const QByteArray& contentType, const QByteArray& body);

    // Topics in every status, one merged into another, items, and a pending report without a topic.
    void seedDemo();
    void addTopic(const FeedbackTopic& topic);
    void addItem(const FeedbackItem& item);
    // Pending reports and topics are reviewed this many milliseconds after they arrive, those already
    // held that long after this call; never when negative (the default).
    void setFilePendingAfter(int milliseconds);

    QList<FeedbackTopic> topics() const { return topics_; }
    QList<FeedbackItem> items() const { return items_; }
    // The files that came with an item.
    QList<FeedbackUploadAttachment> attachments(const QString& itemId) const
    {
        return attachments_.value(itemId);
    }

private:
    Answer listTopics(const QByteArray& body);
    Answer listItems(const QByteArray& body);
    Answer voteTopic(const QByteArray& body);
    Answer voteItem(const QByteArray& body);
    Answer create(const QByteArray& contentType, const QByteArray& body);
    void file(const QString& itemId);
    void reviewHeld();
    QStringList votedIds(const QHash<QString, QSet<QString>>& voters, const QString& userId) const;

    QList<FeedbackTopic> topics_;
    QList<FeedbackItem> items_;
    QHash<QString, QList<FeedbackUploadAttachment>> attachments_;
    QHash<QString, QSet<QString>> topicVoters_;
    QHash<QString, QSet<QString>> itemVoters_;
    int filePendingAfter_ = -1;
    int nextId_ = 1;
};
