#pragma once

#include "Api.h"
#include "CancellationToken.h"
#include "FeedbackMessages.h"

#include <QCoroTask>
#include <QNetworkRequest>
#include <QString>
#include <optional>

class Preferences;

// The client of the five feedback functions. Each call posts one request to the function under the
// environment's base (the standard domain's override applies) and keeps no state. Failures: the
// transport's errors, ApiError("Invalid response"), ApiError("Server error: <code> - <body>") and the
// decoding error of the answer; createFeedback alone reads an "error" text from a failed answer.

// A POST request for the function with "Content-Type: application/json", a 60-second time-out and no
// other header. Throws ApiError for an overriding base that breaks the environment's shape.
QNetworkRequest jsonRequest(const Api& api, const QString& function, const Preferences& preferences);

// limit 200, sort "voteCount"; `userId` is left out when absent. A cancelled token aborts the request.
QCoro::Task<ListFeedbackTopicsResponse>
listFeedbackTopics(const Api& api, const QString& productId, const std::optional<FeedbackStatus>& status,
                   const std::optional<QString>& userId, const Preferences& preferences,
                   const std::optional<CancellationToken>& cancellation = std::nullopt);
// limit 200, sort "votes"; `topicId` and `userId` are left out when absent.
QCoro::Task<ListFeedbackItemsResponse> listFeedbackItems(const Api& api, const QString& productId,
                                                         const std::optional<QString>& topicId,
                                                         const std::optional<QString>& userId,
                                                         const Preferences& preferences);
QCoro::Task<VoteFeedbackTopicResponse> voteFeedbackTopic(const Api& api, const QString& topicId,
                                                         const QString& userId,
                                                         const Preferences& preferences);
QCoro::Task<VoteFeedbackItemResponse> voteFeedbackItem(const Api& api, const QString& itemId,
                                                       const QString& userId, const Preferences& preferences);
// JSON without "attachments" when there are no files, else the multipart form (built off the main
// thread) under a new boundary. A failed answer that is a JSON object of strings with "error" fails
// with that text. A cancelled token aborts the request (CancellationError).
QCoro::Task<CreateFeedbackResponse>
createFeedback(const Api& api, const CreateFeedbackRequest& request, const Preferences& preferences,
               const std::optional<CancellationToken>& cancellation = std::nullopt);

// The text of a failed createFeedback answer: "error" of a JSON object whose members are all strings.
std::optional<QString> feedbackErrorText(const QByteArray& body);
