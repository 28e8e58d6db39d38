#pragma once

#include "FeedbackCategory.h"
#include "FeedbackCoding.h"
#include "FeedbackStatus.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <optional>

struct FeedbackItem;

// A topic of the feedback board, which users vote for and file items under. Identified by `id`;
// equal only when every field is.
struct FeedbackTopic {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString summary MEMBER summary CONSTANT)
    Q_PROPERTY(qint64 itemCount MEMBER itemCount CONSTANT)
    Q_PROPERTY(qint64 voteCount MEMBER voteCount CONSTANT)

public:
    QString id;
    QString productId;
    QString title;
    QString summary;
    FeedbackStatus status = FeedbackStatus::pending;
    std::optional<FeedbackCategory> category;
    qint64 itemCount = 0;
    qint64 voteCount = 0;
    QDateTime lastActivityAt;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QString> mergedInto;

    FeedbackTopic() = default;
    FeedbackTopic(QString id, QString productId, QString title, QString summary, FeedbackStatus status,
                  std::optional<FeedbackCategory> category, qint64 itemCount, qint64 voteCount,
                  QDateTime lastActivityAt, QDateTime createdAt, QDateTime updatedAt,
                  std::optional<QString> mergedInto);

    bool operator==(const FeedbackTopic&) const = default;

    // The id of the placeholder that stands for a pending report without a topic.
    static QString placeholderId(const QString& itemId);
    // The placeholder topic of such a report: its title and text, one item, no votes.
    static FeedbackTopic placeholder(const FeedbackItem& item);

    QJsonObject toJson(FeedbackDateForm form = FeedbackDateForm::referenceSeconds) const;
    static FeedbackTopic fromJson(const QJsonValue& json, const QString& codingPath,
                                  FeedbackDateForm form = FeedbackDateForm::referenceSeconds);
};

size_t qHash(const FeedbackTopic& topic, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(FeedbackTopic)
