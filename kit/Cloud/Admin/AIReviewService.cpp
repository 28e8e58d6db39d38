#include "AIReviewService.h"

#include "AIReviewError.h"
#include "AIReviewSettings.h"
#include "BackgroundWork.h"
#include "NetworkTransportError.h"
#include "SimpleError.h"
#include "VideoQualityAnalyzer.h"
#include "VistrelMetadataRules.h"

#include <QHostInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <cmath>
#include <qcoro/qcoronetworkreply.h>

namespace {

// An integer field; a value of another kind reads as 0.
qint64 integerField(const SubmissionRecord& submission, const QString& key)
{
    return submission.record().get<qint64>(key).value_or(0);
}

// A number field, stored as a double or an integer; anything else reads as 0.
double numberField(const SubmissionRecord& submission, const QString& key)
{
    const CloudRecord record = submission.record();
    if (const std::optional<double> value = record.get<double>(key)) {
        return *value;
    }
    return double(record.get<qint64>(key).value_or(0));
}

std::optional<AIReviewAssetReference> referenceField(const SubmissionRecord& submission, const QString& key)
{
    const std::optional<CloudReference> reference = submission.record().get<CloudReference>(key);
    return reference ? std::optional(AIReviewAssetReference::from(*reference)) : std::nullopt;
}

bool isCommonShape(double ratio)
{
    for (const double shape : {16.0 / 9.0, 7.0 / 3.0, 0.5625, 4.0 / 3.0}) {
        if (std::abs(ratio - shape) / shape < 0.1) {
            return true;
        }
    }
    return false;
}

} // namespace

AIReviewSubmissionSnapshot AIReviewService::makeSnapshot(const SubmissionRecord& submission)
{
    AIReviewSubmissionSnapshot snapshot;
    snapshot.title = submission.title();
    snapshot.appVersion = submission.appVersion();
    snapshot.bitrate = integerField(submission, QStringLiteral("bitrate"));
    snapshot.duration = numberField(submission, QStringLiteral("duration"));
    snapshot.fileSize = integerField(submission, QStringLiteral("fileSize"));
    snapshot.tags = submission.tags();
    snapshot.thumbnail = referenceField(submission, QStringLiteral("thumbnail"));
    snapshot.preview = referenceField(submission, QStringLiteral("preview"));
    snapshot.largePreview = referenceField(submission, QStringLiteral("largePreview"));
    snapshot.width = integerField(submission, QStringLiteral("width"));
    snapshot.height = integerField(submission, QStringLiteral("height"));
    return snapshot;
}

QList<QualityFlag> AIReviewService::qualityFlags(const AIReviewSubmissionSnapshot& snapshot)
{
    QList<QualityFlag> flags;
    const qint64 bitrate = snapshot.effectiveBitrate();
    if (bitrate >= 1 && bitrate <= 1'999'999) {
        flags << QualityFlag::lowBitrate;
    }
    if (snapshot.duration > 0 && snapshot.duration < 3.0) {
        flags << QualityFlag::veryShort;
    }
    if (snapshot.duration > 120.0) {
        flags << QualityFlag::veryLong;
    }
    if (snapshot.width > 0 && snapshot.height > 0 &&
        !isCommonShape(double(snapshot.width) / double(snapshot.height))) {
        flags << QualityFlag::unusualAspectRatio;
    }
    if (snapshot.tags.size() <= 1) {
        flags << QualityFlag::missingTags;
    }
    return flags;
}

qint64 AIReviewService::qualityScore(const AIReviewSubmissionSnapshot& snapshot, double motion,
                                     double bitsPerPixelSecond)
{
    return VideoQualityAnalyzer::videoQualityScore(snapshot.width, snapshot.height, bitsPerPixelSecond,
                                                   motion);
}

// Requests

namespace {

QString redacted(QString text, const QString& secret)
{
    return secret.isEmpty() ? text : text.replace(secret, QStringLiteral("<redacted>"));
}

QJsonValue member(const QJsonValue& value, const QString& key)
{
    return value.isObject() ? value.toObject().value(key) : QJsonValue();
}

// Drops an incomplete UTF-8 sequence at the end of bytes that were cut short.
QByteArray withoutCutSequence(QByteArray bytes)
{
    for (qsizetype back = 1; back <= 4 && back <= bytes.size(); ++back) {
        const uchar byte = uchar(bytes.at(bytes.size() - back));
        if ((byte & 0xC0) == 0x80) {
            continue; // a continuation byte: keep looking for the lead
        }
        const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        if (length > back) {
            bytes.chop(back);
        }
        break;
    }
    return bytes;
}

QString pageText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : decoded;
}

bool isTransportError(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && int(error) < 100;
}

} // namespace

const QStringList AIReviewService::knownSourceHosts{
    QStringLiteral("steamcommunity.com"), QStringLiteral("store.steampowered.com"),
    QStringLiteral("artstation.com"), QStringLiteral("deviantart.com")};

AIReviewService::AIReviewService(QNetworkAccessManager& network, const AIReviewSettings& settings,
                                 Resolver resolver)
    : network_(network), settings_(settings), resolver_(std::move(resolver))
{
    if (!resolver_) {
        resolver_ = [](const QString& host) -> QCoro::Task<QList<QHostAddress>> {
            const QString name = host;
            auto looking = inBackground([name] { return QHostInfo::fromName(name).addresses(); });
            co_return co_await looking;
        };
    }
}

bool AIReviewService::isUsableEndpoint(const QUrl& url) const
{
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") ||
            (url.scheme() == QLatin1String("http") && settings_.isAllowedStandIn(url)));
}

QCoro::Task<AIReviewService::Answer> AIReviewService::send(const QNetworkRequest& request,
                                                           const QByteArray& body, qint64 limit,
                                                           const QString& secret)
{
    const QNetworkRequest prepared = request;
    const QByteArray payload = body;
    const qint64 cap = limit;
    const QString key = secret;
    QNetworkReply* reply = payload.isNull() ? network_.get(prepared) : network_.post(prepared, payload);
    auto answer = std::make_shared<Answer>();
    // Reading stops at the limit: the rest is never taken in.
    const auto take = [reply, answer, cap] {
        const QByteArray arrived = reply->readAll();
        const qsizetype room = cap - answer->body.size();
        answer->body += arrived.left(room);
        if (arrived.size() > room && !answer->cut) {
            answer->cut = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    auto finishing = qCoro(reply).waitForFinished(std::chrono::milliseconds(-1));
    co_await finishing;
    reply->deleteLater();
    if (!answer->cut) {
        take();
    }
    if (!answer->cut && isTransportError(reply->error())) {
        throw NetworkTransportError(redacted(reply->errorString(), key));
    }
    answer->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer->location = reply->rawHeader("Location");
    co_return *answer;
}

QCoro::Task<AIReviewService::WebDetection> AIReviewService::webDetectionRequest(const QString& imageBase64,
                                                                                const QString& key)
{
    const QString image = imageBase64;
    const QString secret = key;
    const QUrl endpoint = settings_.visionEndpoint();
    if (!isUsableEndpoint(endpoint)) {
        throw AIReviewError(AIReviewError::Case::invalidURL);
    }
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("x-goog-api-key", secret.toUtf8());
    request.setTransferTimeout(int(serviceTimeout_.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const QJsonObject body{
        {"requests", QJsonArray{QJsonObject{{"image", QJsonObject{{"content", image}}},
                                            {"features", QJsonArray{QJsonObject{{"type", "WEB_DETECTION"},
                                                                                {"maxResults", 10}}}}}}}};
    auto sending =
        send(request, QJsonDocument(body).toJson(QJsonDocument::Compact), maximumAnswerBytes, secret);
    const Answer answer = co_await sending;
    if (answer.status != 200) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8(answer.body);
        throw AIReviewError(AIReviewError::Case::apiError,
                            QStringLiteral("Google Vision API returned an error: ") +
                                redacted(utf8.hasError() ? QString() : text, secret));
    }
    QJsonParseError parsing;
    const QJsonDocument document = QJsonDocument::fromJson(answer.body, &parsing);
    if (parsing.error != QJsonParseError::NoError) {
        throw SimpleError(parsing.errorString());
    }
    WebDetection result;
    const QJsonValue responses = member(QJsonValue(document.object()), QStringLiteral("responses"));
    const QJsonValue first = responses.isArray() ? responses.toArray().first() : QJsonValue();
    const QJsonValue detection = member(first, QStringLiteral("webDetection"));
    if (!document.isObject() || document.object().isEmpty() || !responses.isArray() ||
        responses.toArray().isEmpty() || !first.isObject() || first.toObject().isEmpty() ||
        !detection.isObject()) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(answer.body);
        result.error = QStringLiteral("Unexpected response: ") +
                       redacted(utf8.hasError() ? QStringLiteral("(unreadable)") : text, secret).left(200);
        co_return result;
    }
    QList<SourceMatch> known;
    QList<SourceMatch> others;
    for (const QJsonValue& page : member(detection, QStringLiteral("pagesWithMatchingImages")).toArray()) {
        const QJsonValue url = member(page, QStringLiteral("url"));
        if (!url.isString()) {
            continue;
        }
        SourceMatch match;
        match.url = url.toString();
        const QJsonValue title = member(page, QStringLiteral("pageTitle"));
        if (title.isString()) {
            match.pageTitle = title.toString();
        }
        (isKnownSourceSite(match.url) ? known : others) << match;
    }
    result.matches = known + others;
    for (const QJsonValue& entity : member(detection, QStringLiteral("webEntities")).toArray()) {
        const QJsonValue score = member(entity, QStringLiteral("score"));
        const QJsonValue description = member(entity, QStringLiteral("description"));
        if (score.isDouble() && score.toDouble() >= 0.5 && description.isString() &&
            !description.toString().isEmpty()) {
            result.entities << description.toString();
        }
    }
    for (const QJsonValue& label : member(detection, QStringLiteral("bestGuessLabels")).toArray()) {
        if (member(label, QStringLiteral("label")).isString()) {
            result.bestGuessLabels << member(label, QStringLiteral("label")).toString();
        }
    }
    co_return result;
}

bool AIReviewService::isKnownSourceSite(const QString& url)
{
    const QString host = QUrl(url).host().toLower();
    if (host.isEmpty()) {
        return false;
    }
    return std::any_of(knownSourceHosts.cbegin(), knownSourceHosts.cend(), [&host](const QString& known) {
        return host == known || host.endsWith(QLatin1Char('.') + known);
    });
}

std::optional<SourceMatch> AIReviewService::canonicalSource(const QList<SourceMatch>& matches)
{
    for (const SourceMatch& match : matches) {
        if (isKnownSourceSite(match.url)) {
            return match;
        }
    }
    return matches.isEmpty() ? std::nullopt : std::optional(matches.first());
}

bool AIReviewService::isNonPublicAddress(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4) {
        const QHostAddress plain(v4);
        static const QList<std::pair<QHostAddress, int>> refused{
            {QHostAddress("0.0.0.0"), 8},      {QHostAddress("10.0.0.0"), 8},
            {QHostAddress("100.64.0.0"), 10},  {QHostAddress("127.0.0.0"), 8},
            {QHostAddress("169.254.0.0"), 16}, {QHostAddress("172.16.0.0"), 12},
            {QHostAddress("192.0.0.0"), 24},   {QHostAddress("192.168.0.0"), 16},
            {QHostAddress("198.18.0.0"), 15},  {QHostAddress("224.0.0.0"), 4},
            {QHostAddress("240.0.0.0"), 4}};
        return std::any_of(refused.cbegin(), refused.cend(), [&plain](const auto& subnet) {
            return plain.isInSubnet(subnet.first, subnet.second);
        });
    }
    if (address.protocol() != QAbstractSocket::IPv6Protocol) {
        return true;
    }
    static const QList<std::pair<QHostAddress, int>> refused{
        {QHostAddress("::"), 96},    {QHostAddress("::ffff:0:0"), 96}, {QHostAddress("64:ff9b::"), 96},
        {QHostAddress("fc00::"), 7}, {QHostAddress("fe80::"), 10},     {QHostAddress("fec0::"), 10},
        {QHostAddress("ff00::"), 8}, {QHostAddress("2001:db8::"), 32}};
    return std::any_of(refused.cbegin(), refused.cend(), [&address](const auto& subnet) {
        return address.isInSubnet(subnet.first, subnet.second);
    });
}

QCoro::Task<QHostAddress> AIReviewService::publicAddress(const QUrl& url)
{
    const QUrl target = url;
    QList<QHostAddress> addresses;
    if (QHostAddress literal; literal.setAddress(target.host())) {
        addresses << literal;
    } else {
        auto resolving = resolver_(target.host());
        addresses = co_await resolving;
    }
    if (addresses.isEmpty()) {
        throw NetworkTransportError(QStringLiteral("Host %1 not found").arg(target.host()));
    }
    const int port = target.port(target.scheme() == QLatin1String("https") ? 443 : 80);
    for (const QHostAddress& address : addresses) {
        const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                                 ? QStringLiteral("[%1]").arg(address.toString())
                                 : address.toString();
        const bool standIn =
            settings_.testAllowedEndpoints().contains(QStringLiteral("%1:%2").arg(host).arg(port));
        // One refused address refuses the host: a later lookup could pick it.
        if (isNonPublicAddress(address) && !standIn) {
            throw AIReviewError(AIReviewError::Case::invalidURL);
        }
    }
    co_return addresses.first();
}

QCoro::Task<QString> AIReviewService::fetchSourcePage(const QString& url)
{
    QUrl current(url, QUrl::StrictMode);
    for (int hop = 0;; ++hop) {
        if (!current.isValid() || current.host().isEmpty() ||
            (current.scheme() != QLatin1String("http") && current.scheme() != QLatin1String("https")) ||
            hop > maximumRedirects) {
            throw AIReviewError(AIReviewError::Case::invalidURL);
        }
        auto checking = publicAddress(current);
        const QHostAddress address = co_await checking;
        // The request goes to the address just checked, so a second lookup cannot move it.
        QUrl pinned = current;
        pinned.setHost(address.toString());
        QNetworkRequest request(pinned);
        const QString authority = current.port() < 0
                                      ? current.host()
                                      : QStringLiteral("%1:%2").arg(current.host()).arg(current.port());
        request.setRawHeader("Host", authority.toUtf8());
        request.setPeerVerifyName(current.host());
        request.setRawHeader("User-Agent",
                             "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 "
                             "(KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36");
        request.setTransferTimeout(int(sourcePageTimeout_.count()));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        auto sending = send(request, QByteArray(), maximumPageBytes, QString());
        const Answer answer = co_await sending;
        if (answer.status >= 300 && answer.status < 400 && !answer.location.isEmpty()) {
            current = current.resolved(QUrl(QString::fromUtf8(answer.location), QUrl::StrictMode));
            continue;
        }
        const QByteArray bytes = answer.cut ? withoutCutSequence(answer.body) : answer.body;
        co_return VistrelMetadataRules::leadingCharacters(pageText(bytes), pageCharacters);
    }
}
