#include "FeedbackApi.h"

#include "BackendTransport.h"
#include "MultipartBody.h"

#include <QCoroFuture>
#include <QJsonDocument>
#include <QtConcurrent>

namespace {

constexpr qint64 listLimit = 200;

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// One call of a JSON function: the raw success body, or the transport's failure.
QCoro::Task<QByteArray> call(const Api& api, const QString& function, const QJsonObject& body,
                             const Preferences& preferences,
                             const std::optional<CancellationToken>& cancellation = std::nullopt)
{
    const QNetworkRequest request = jsonRequest(api, function, preferences);
    const QByteArray payload = compact(body);
    auto sending = BackendTransport::shared().send(request, payload, cancellation);
    const BackendReply reply = co_await std::move(sending);
    if (!BackendTransport::isSuccess(reply.status)) {
        throw BackendTransport::serverError(reply);
    }
    co_return reply.body;
}

} // namespace

QNetworkRequest jsonRequest(const Api& api, const QString& function, const Preferences& preferences)
{
    return BackendTransport::makeRequest(backendCallURL(api, function, preferences),
                                         QByteArrayLiteral("application/json"));
}

QCoro::Task<ListFeedbackTopicsResponse>
listFeedbackTopics(const Api& api, const QString& productId, const std::optional<FeedbackStatus>& status,
                   const std::optional<QString>& userId, const Preferences& preferences,
                   const std::optional<CancellationToken>& cancellation)
{
    const ListFeedbackTopicsRequest request{productId, status, listLimit, QStringLiteral("voteCount"),
                                            userId};
    auto calling =
        call(api, QStringLiteral("listFeedbackTopics"), request.toJson(), preferences, cancellation);
    const QByteArray body = co_await std::move(calling);
    co_return ListFeedbackTopicsResponse::fromJson(FeedbackCoding::parseObject(body),
                                                   FeedbackDateForm::internetText);
}

QCoro::Task<ListFeedbackItemsResponse> listFeedbackItems(const Api& api, const QString& productId,
                                                         const std::optional<QString>& topicId,
                                                         const std::optional<QString>& userId,
                                                         const Preferences& preferences)
{
    const ListFeedbackItemsRequest request{productId, topicId, listLimit, QStringLiteral("votes"), userId};
    auto calling = call(api, QStringLiteral("listFeedbackItems"), request.toJson(), preferences);
    const QByteArray body = co_await std::move(calling);
    co_return ListFeedbackItemsResponse::fromJson(FeedbackCoding::parseObject(body),
                                                  FeedbackDateForm::internetText);
}

QCoro::Task<VoteFeedbackTopicResponse> voteFeedbackTopic(const Api& api, const QString& topicId,
                                                         const QString& userId,
                                                         const Preferences& preferences)
{
    const VoteFeedbackTopicRequest request{topicId, userId};
    auto calling = call(api, QStringLiteral("voteFeedbackTopic"), request.toJson(), preferences);
    const QByteArray body = co_await std::move(calling);
    co_return VoteFeedbackTopicResponse::fromJson(FeedbackCoding::parseObject(body));
}

QCoro::Task<VoteFeedbackItemResponse> voteFeedbackItem(const Api& api, const QString& itemId,
                                                       const QString& userId, const Preferences& preferences)
{
    const VoteFeedbackItemRequest request{itemId, userId};
    auto calling = call(api, QStringLiteral("voteFeedbackItem"), request.toJson(), preferences);
    const QByteArray body = co_await std::move(calling);
    co_return VoteFeedbackItemResponse::fromJson(FeedbackCoding::parseObject(body));
}

QCoro::Task<CreateFeedbackResponse> createFeedback(const Api& api, const CreateFeedbackRequest& request,
                                                   const Preferences& preferences,
                                                   const std::optional<CancellationToken>& cancellation)
{
    const CreateFeedbackRequest sent = request;
    const std::optional<CancellationToken> token = cancellation;
    QNetworkRequest networkRequest = jsonRequest(api, QStringLiteral("createFeedback"), preferences);
    QByteArray body;
    if (!sent.attachments || sent.attachments->isEmpty()) {
        CreateFeedbackRequest plain = sent;
        plain.attachments.reset();
        body = compact(plain.toJson());
    } else {
        const QString boundary = MultipartBody::newBoundary();
        networkRequest.setRawHeader(QByteArrayLiteral("Content-Type"),
                                    QByteArrayLiteral("multipart/form-data; boundary=") + boundary.toUtf8());
        QFuture<QByteArray> building = QtConcurrent::run(
            [sent, boundary] { return MultipartBody::multipartBody(sent, *sent.attachments, boundary); });
        body = co_await building;
    }
    auto sending = BackendTransport::shared().send(networkRequest, body, token);
    const BackendReply reply = co_await std::move(sending);
    if (!BackendTransport::isSuccess(reply.status)) {
        if (const std::optional<QString> text = feedbackErrorText(reply.body)) {
            throw ApiError(*text);
        }
        throw BackendTransport::serverError(reply);
    }
    co_return CreateFeedbackResponse::fromJson(FeedbackCoding::parseObject(reply.body),
                                               FeedbackDateForm::internetText);
}

std::optional<QString> feedbackErrorText(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString()) {
            return std::nullopt;
        }
    }
    if (!object.contains(QStringLiteral("error"))) {
        return std::nullopt;
    }
    return object.value(QStringLiteral("error")).toString();
}
