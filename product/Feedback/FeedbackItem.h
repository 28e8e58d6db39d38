#pragma once

#include "FeedbackCategory.h"
#include "FeedbackCoding.h"
#include "FeedbackStatus.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <optional>

// One request or comment, filed under a topic or on its own. Identified by `id`; equal only when every
// field is.
struct FeedbackItem {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(qint64 votes MEMBER votes CONSTANT)

public:
    QString id;
    QString productId;
    std::optional<QString> topicId;
    QString title;
    QString description;
    FeedbackStatus status = FeedbackStatus::pending;
    qint64 votes = 0;
    std::optional<QString> creatorEmail;
    std::optional<FeedbackCategory> category;
    QDateTime createdAt;
    QDateTime updatedAt;

    FeedbackItem() = default;
    FeedbackItem(QString id, QString productId, std::optional<QString> topicId, QString title,
                 QString description, FeedbackStatus status, qint64 votes,
                 std::optional<QString> creatorEmail, std::optional<FeedbackCategory> category,
                 QDateTime createdAt, QDateTime updatedAt);

    bool operator==(const FeedbackItem&) const = default;

    QJsonObject toJson(FeedbackDateForm form = FeedbackDateForm::referenceSeconds) const;
    static FeedbackItem fromJson(const QJsonValue& json, const QString& codingPath,
                                 FeedbackDateForm form = FeedbackDateForm::referenceSeconds);
};

size_t qHash(const FeedbackItem& item, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(FeedbackItem)
