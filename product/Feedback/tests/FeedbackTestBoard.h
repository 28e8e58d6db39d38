#pragma once

#include "ApiError.h"
#include "AwaitTask.h"
#include "FeedbackMessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

// Records and answers for the feedback tests.
namespace FeedbackTestBoard {

inline QDateTime at(int day)
{
    return QDateTime(QDate(2026, 1, day), QTime(9, 0), Qt::UTC);
}

inline FeedbackTopic topic(const QString& id, FeedbackStatus status = FeedbackStatus::open, qint64 votes = 0,
                           const std::optional<QString>& mergedInto = std::nullopt)
{
    return FeedbackTopic(id, "vistrel", "Topic " + id, "About " + id, status, FeedbackCategory::feature, 1,
                         votes, at(3), at(1), at(2), mergedInto);
}

inline FeedbackItem item(const QString& id, const std::optional<QString>& topicId,
                         FeedbackStatus status = FeedbackStatus::open, qint64 votes = 0)
{
    return FeedbackItem(id, "vistrel", topicId, "Item " + id, "Text of " + id, status, votes, std::nullopt,
                        FeedbackCategory::bug, at(4), at(5));
}

inline QByteArray body(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

inline QByteArray topicsAnswer(const ListFeedbackTopicsResponse& response)
{
    return body(response.toJson(FeedbackDateForm::internetText));
}

inline QByteArray createdAnswer(const FeedbackItem& created)
{
    return body(CreateFeedbackResponse{created}.toJson(FeedbackDateForm::internetText));
}

// The text of the ApiError a call must fail with.
template <typename T> QString apiErrorOf(QCoro::Task<T> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const ApiError& error) {
        return error.localizedDescription();
    }
    ADD_FAILURE() << "no ApiError";
    return {};
}

} // namespace FeedbackTestBoard
