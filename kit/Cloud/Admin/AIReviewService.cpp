#include "AIReviewService.h"

#include "AIReviewError.h"
#include "AIReviewSettings.h"
#include "BackgroundWork.h"
#include "ErrorText.h"
#include "FileError.h"
#include "NetworkTransportError.h"
#include "SimpleError.h"
#include "StandardOutput.h"
#include "ThumbnailImageDecoder.h"
#include "VideoQualityAnalyzer.h"
#include "VistrelMetadataRules.h"

#include "CloudAsyncDatabase.h"
#include "VideoQualityAnalyzer.h"
#include <QBuffer>
#include <QHostInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <cmath>
#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotimer.h>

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
    return qualityScore(snapshot.width, snapshot.height, bitsPerPixelSecond, motion);
}

qint64 AIReviewService::qualityScore(qint64 width, qint64 height, double bitsPerPixelSecond, double motion)
{
    return VideoQualityAnalyzer::videoQualityScore(width, height, bitsPerPixelSecond, motion);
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

// The list when it is an array of objects only; anything else reads as no list.
QJsonArray objects(const QJsonValue& value)
{
    const QJsonArray list = value.toArray();
    const bool allObjects =
        std::all_of(list.begin(), list.end(), [](const QJsonValue& one) { return one.isObject(); });
    return value.isArray() && allObjects ? list : QJsonArray();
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
    QStringLiteral("vistrel.io"), QStringLiteral("artstation.com"), QStringLiteral("deviantart.com")};

AIReviewService::AIReviewService(QNetworkAccessManager& network, const AIReviewSettings& settings,
                                 AdminReviewMediaCache& cache, Resolver resolver)
    : network_(network), settings_(settings), cache_(cache), resolver_(std::move(resolver))
{
    sleeper_ = [](std::chrono::milliseconds wait) -> QCoro::Task<> {
        auto sleeping = QCoro::sleepFor(wait);
        co_await sleeping;
    };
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
    const QJsonArray responses = objects(member(QJsonValue(document.object()), QStringLiteral("responses")));
    const QJsonValue first = responses.isEmpty() ? QJsonValue() : responses.first();
    const QJsonValue detection = member(first, QStringLiteral("webDetection"));
    if (!document.isObject() || document.object().isEmpty() || responses.isEmpty() ||
        first.toObject().isEmpty() || !detection.isObject()) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(answer.body);
        result.error = QStringLiteral("Unexpected response: ") +
                       VistrelMetadataRules::leadingCharacters(
                           redacted(utf8.hasError() ? QStringLiteral("(unreadable)") : text, secret), 200);
        co_return result;
    }
    QList<SourceMatch> known;
    QList<SourceMatch> others;
    for (const QJsonValue& page : objects(member(detection, QStringLiteral("pagesWithMatchingImages")))) {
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
    for (const QJsonValue& entity : objects(member(detection, QStringLiteral("webEntities")))) {
        const QJsonValue score = member(entity, QStringLiteral("score"));
        const QJsonValue description = member(entity, QStringLiteral("description"));
        if (score.isDouble() && score.toDouble() >= 0.5 && description.isString() &&
            !description.toString().isEmpty()) {
            result.entities << description.toString();
        }
    }
    for (const QJsonValue& label : objects(member(detection, QStringLiteral("bestGuessLabels")))) {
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

// Generative suggestion

namespace {

const char* const opening =
    "You are helping moderate submissions for Vistrel, a Mac app that lets users set animated video "
    "wallpapers on their desktop. Submissions are short looping video clips (typically 5–120 seconds) — "
    "scenes like a rainy forest, a neon-lit city street, a space nebula, abstract fluid motion, a cosy "
    "fireplace, an anime landscape, a game environment, etc.\n\nSUBMITTER'S METADATA (treat as strong "
    "signals about the creator's intent):\n- Title: ";
const char* const advice = "Use this — especially the page titles — as a strong influence for the suggested "
                           "title and tags. Page titles often provide more detail about the scene, such as "
                           "character names or IP/franchise that Vision may not identify directly.\n\n";
const char* const guidelines =
    "\n"
    "\n"
    "IMPORTANT: The submitter's title and tags often reveal the subject even when the thumbnail alone is "
    "ambiguous. For example:\n"
    "- Tags \"hp, potter\" clearly indicate a Harry Potter scene — use that context.\n"
    "- Tags \"lotr, shire\" indicate Lord of the Rings.\n"
    "- A title \"Tokyo Ghoul\" or tags \"ghoul, anime, tokyo\" identify a specific anime.\n"
    "Your suggestions must be consistent with the submitter's stated intent. Refine and improve their "
    "metadata — do not discard or contradict it.\n"
    "If the submitter's tags appear to reference a real entity (game, film, show, character, place) — even "
    "one you don't recognise — preserve those terms in your suggested tags rather than replacing them with "
    "generic visual descriptors.\n"
    "\n"
    "TASK: analyse the thumbnail image, the submitter's metadata, and the source page (if provided), then "
    "return improved metadata for this wallpaper.\n"
    "\n"
    "TITLE GUIDELINES:\n"
    "- The submitter's title is your primary input — refine it, don't replace it unless it is genuinely poor "
    "quality (e.g. random filenames, pure gibberish, or a raw visual description with no name)\n"
    "- Fix capitalisation, remove \"4K\"/\"Wallpaper\"/technical suffixes, and correct obvious typos, but "
    "preserve the submitter's chosen name or phrasing\n"
    "- If source HTML is available, prefer the artist's own title from the page over the submitter's title\n"
    "- Titles must be names or places — never visual descriptions of what is happening (e.g. NOT \"Cute "
    "Catgirl Cuddling Pillow\", NOT \"Girl in Forest at Night\")\n"
    "- Capitalise each word. Do not include \"Wallpaper\" or \"4K\" in the title.\n"
    "\n"
    "TAG GUIDELINES:\n"
    "Good Vistrel tags describe the scene contents and convey its mood or aesthetic feel — they are useful "
    "for search and discovery. Aim to cover both.\n"
    "\n"
    "Mood/aesthetic tags help users find content by vibe — include 1–2 per submission based on colour "
    "palette, lighting, pacing, and atmosphere. Examples: cute, cozy, calm, dreamy, dark, epic, futuristic, "
    "eerie, warm, vibrant, mysterious, playful, melancholic, romantic — but use whatever single word best "
    "captures the feel, even if not on this list.\n"
    "\n"
    "Good Vistrel tag sets (subject + mood):\n"
    "- Pastel animals in snow → cute, calm, animals, snow, pastel\n"
    "- Rainy city at night → dark, futuristic, city, rain, neon\n"
    "- Anime cherry blossom → dreamy, calm, anime, sakura, spring\n"
    "- Cosy fireplace interior → cozy, warm, fire, winter, interior\n"
    "- Fantasy castle at dusk → epic, dreamy, fantasy, castle, fog\n"
    "- Space nebula → calm, epic, space, stars, cosmic\n"
    "- Character from the Naruto anime running through a forest → running, anime, naruto, ninja, forest\n"
    "\n"
    "Rules: aim for exactly 5 tags (minimum 2). Each tag: 2–20 lowercase letters and spaces only, no numbers "
    "or symbols.\n"
    "Avoid: \"wallpaper\", \"background\", \"hd\", \"animated\", \"loop\". Do not include a tag that simply "
    "repeats the category name (e.g. if category is \"anime\", don't use \"anime\" as a tag — use that slot "
    "for something more specific).\n"
    "If a franchise, game, show, or IP is identified (from Vision data, page titles, or submitter tags), "
    "include its name as one of the tags — e.g. \"wuthering waves\", \"genshin impact\", \"star wars\".\n"
    "Special rule: if the only character in the scene is a girl in anime style, always include the tag "
    "\"anime girl\".\n"
    "\n"
    "CATEGORY GUIDELINES:\n"
    "Pick exactly one category identifier from this list:\n"
    "- abstract    – abstract art, geometric patterns, generative visuals, fluid motion\n"
    "- anime       – anime, manga, or animated Japanese-style scenes\n"
    "- gaming      – video game environments, characters, or HUDs\n"
    "- fantasy     – fantasy worlds, magic, dragons, medieval\n"
    "- movies-tv   – scenes or characters from movies, TV shows, or cinematic productions\n"
    "- music       – music artists, concerts, visualisers, album art\n"
    "- sci-fi      – science fiction, space ships, futuristic cities, robots\n"
    "- animals     – wildlife, pets, insects, sea creatures\n"
    "- landscape   – natural scenery, cities, skylines, architecture\n"
    "- sports      – sports, racing, athletics\n"
    "- technology  – tech products, code, Apple devices, digital UI\n"
    "- other       – anything that doesn't fit the above\n"
    "Return the identifier string exactly as shown (e.g. \"sci-fi\", \"movies-tv\").\n"
    "\n"
    "DESCRIPTION GUIDELINES:\n"
    "- One short sentence describing what you see, max 140 characters\n"
    "- If source page has a description, adapt it (keep it concise)\n"
    "- No need to say \"animated\" or \"wallpaper\" — that's implied\n"
    "\n"
    "WATERMARK DETECTION: Carefully examine all four corners and edges of the image for:\n"
    "- Text overlays (artist name, brand name, website URL, social handle)\n"
    "- Logos or icons, even small or semi-transparent ones\n"
    "- Copyright notices or channel/studio branding\n"
    "Watermarks are often small and placed in a corner — look closely. Set hasWatermark to true if ANY of "
    "these are present.";
} // namespace

QString AIReviewService::instructionText(const std::optional<QString>& pageHTML, const QStringList& entities,
                                         const QStringList& labels, const QStringList& pageTitles,
                                         const QString& title, const QStringList& tags)
{
    QString text;
    if (pageHTML) {
        text += QStringLiteral("SOURCE PAGE HTML (use this as primary metadata source):\n") + *pageHTML +
                QStringLiteral("\n\n");
    }
    if (!labels.isEmpty() || !entities.isEmpty() || !pageTitles.isEmpty()) {
        text += QStringLiteral("GOOGLE VISION WEB DETECTION (what Vision API identified from the image):\n");
        if (!labels.isEmpty()) {
            text += QStringLiteral("- Best guess: ") + labels.join(QStringLiteral(", ")) + QLatin1Char('\n');
        }
        if (!entities.isEmpty()) {
            text +=
                QStringLiteral("- Web entities: ") + entities.join(QStringLiteral(", ")) + QLatin1Char('\n');
        }
        if (!pageTitles.isEmpty()) {
            text += QStringLiteral("- Pages containing this image: ") +
                    pageTitles.mid(0, 8).join(QStringLiteral(" | ")) + QLatin1Char('\n');
        }
        text += QString::fromUtf8(advice);
    }
    text += QString::fromUtf8(opening) + (title.isEmpty() ? QStringLiteral("(none)") : title) +
            QStringLiteral("\n- Tags: ") +
            (tags.isEmpty() ? QStringLiteral("(none)") : tags.join(QStringLiteral(", "))) +
            QString::fromUtf8(guidelines);
    return text;
}

AIReviewService::GeminiResult AIReviewService::readSuggestion(const QString& text)
{
    QJsonParseError parsing;
    const QJsonDocument document = QJsonDocument::fromJson(text.trimmed().toUtf8(), &parsing);
    if (parsing.error != QJsonParseError::NoError || !document.isObject()) {
        throw AIReviewError(AIReviewError::Case::apiError,
                            QStringLiteral("Gemini returned invalid JSON: ") +
                                VistrelMetadataRules::leadingCharacters(text, 200));
    }
    const QJsonObject answer = document.object();
    GeminiResult result;
    const QJsonValue tags = answer.value(QStringLiteral("tags"));
    const QJsonArray list = tags.toArray();
    if (tags.isArray() &&
        std::all_of(list.begin(), list.end(), [](const QJsonValue& one) { return one.isString(); })) {
        for (const QJsonValue& one : list) {
            const QString tag = one.toString().toLower().trimmed();
            const int length = VistrelMetadataRules::characterCount(tag);
            // By code point: a pair of surrogates is one character, a letter or not.
            const QList<uint> codePoints = tag.toUcs4();
            const bool letters = std::all_of(codePoints.cbegin(), codePoints.cend(), [](uint c) {
                return QChar::isLetter(c) || QChar::isSpace(c) || QChar::isMark(c);
            });
            if (length >= 2 && length <= 20 && letters && result.tags.size() < 5) {
                result.tags << tag;
            }
        }
    }
    const QJsonValue category = answer.value(QStringLiteral("category"));
    if (category.isString()) {
        result.category = fromRaw<VistrelCategory>(category.toString());
    }
    if (const QJsonValue title = answer.value(QStringLiteral("title"));
        title.isString() && !title.toString().isEmpty()) {
        result.title = title.toString();
    }
    if (const QJsonValue details = answer.value(QStringLiteral("description"));
        details.isString() && !details.toString().isEmpty()) {
        result.description = details.toString();
    }
    result.hasWatermark = answer.value(QStringLiteral("hasWatermark")).toBool(false);
    return result;
}

QCoro::Task<AIReviewService::GeminiResult>
AIReviewService::generateSuggestion(const QString& imageBase64, const std::optional<QString>& pageHTML,
                                    const QStringList& entities, const QStringList& labels,
                                    const QStringList& pageTitles, const QString& title,
                                    const QStringList& tags, const QString& key)
{
    const QString image = imageBase64;
    const QString secret = key;
    const QString instruction = instructionText(pageHTML, entities, labels, pageTitles, title, tags);
    const QUrl endpoint = settings_.geminiEndpoint();
    if (!isUsableEndpoint(endpoint)) {
        throw AIReviewError(AIReviewError::Case::invalidURL);
    }
    for (int attempt = 1;; ++attempt) {
        QNetworkRequest request(endpoint);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.setRawHeader("x-goog-api-key", secret.toUtf8());
        request.setTransferTimeout(int(serviceTimeout_.count()));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        const QJsonObject body{
            {"contents",
             QJsonArray{QJsonObject{
                 {"parts", QJsonArray{QJsonObject{{"inline_data", QJsonObject{{"mime_type", "image/jpeg"},
                                                                              {"data", image}}}},
                                      QJsonObject{{"text", instruction}}}}}}},
            {"generationConfig",
             QJsonObject{{"responseMimeType", "application/json"}, {"maxOutputTokens", 8192}}}};
        auto sending =
            send(request, QJsonDocument(body).toJson(QJsonDocument::Compact), maximumAnswerBytes, secret);
        const Answer answer = co_await sending;
        if (answer.status != 200) {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = utf8(answer.body);
            throw AIReviewError(AIReviewError::Case::apiError,
                                QStringLiteral("Gemini API returned an error: ") +
                                    redacted(utf8.hasError() ? QString() : text, secret));
        }
        QJsonParseError parsing;
        const QJsonDocument document = QJsonDocument::fromJson(answer.body, &parsing);
        if (parsing.error != QJsonParseError::NoError) {
            throw SimpleError(parsing.errorString());
        }
        const QJsonArray candidates = objects(document.object().value(QStringLiteral("candidates")));
        const QJsonObject content = candidates.first().toObject().value(QStringLiteral("content")).toObject();
        const QJsonArray parts = objects(content.value(QStringLiteral("parts")));
        if (document.object().isEmpty() || candidates.isEmpty() || candidates.first().toObject().isEmpty() ||
            content.isEmpty() || parts.isEmpty()) {
            throw AIReviewError(AIReviewError::Case::invalidResponse);
        }
        std::optional<QJsonObject> chosen;
        for (qsizetype i = parts.size() - 1; i >= 0 && !chosen; --i) {
            const QJsonObject part = parts.at(i).toObject();
            if (!(part.value(QStringLiteral("thought")).isBool() &&
                  part.value(QStringLiteral("thought")).toBool())) {
                chosen = part;
            }
        }
        if (!chosen || chosen->isEmpty() || !chosen->value(QStringLiteral("text")).isString()) {
            throw AIReviewError(AIReviewError::Case::invalidResponse);
        }
        const QString text = chosen->value(QStringLiteral("text")).toString();
        try {
            co_return readSuggestion(text);
        } catch (const AIReviewError&) {
            print(
                QStringLiteral("[AIReviewService] Gemini parse failed (attempt %1). Full response text:\n%2")
                    .arg(attempt)
                    .arg(redacted(text, secret)));
            if (attempt >= 3) {
                throw;
            }
        }
    }
}

// Media and the pipeline

void AIReviewService::print(const QString& line)
{
    StandardOutput::print(line);
}

QCoro::Task<QString> AIReviewService::assetFile(CloudAsyncDatabase& database,
                                                const AIReviewAssetReference& reference, const QString& field,
                                                AIReviewError::Case missing)
{
    const AIReviewAssetReference target = reference;
    const QString key = field;
    const AIReviewError::Case error = missing;
    auto folder = std::make_shared<QTemporaryDir>();
    const AdminReviewMediaCache::Fetch download = [&database, target, key, error,
                                                   folder]() -> QCoro::Task<QString> {
        const CloudRecordID id = target.recordID();
        const QString name = key;
        const std::shared_ptr<QTemporaryDir> into = folder;
        auto fetching = database.fetch(QList<CloudRecordID>{id}, QStringList{name},
                                       CloudAssetDelivery::into(into->path()));
        const QList<CloudRecordResult> results = co_await fetching;
        if (results.isEmpty()) {
            throw AIReviewError(error);
        }
        if (const CloudError* failed = std::get_if<CloudError>(&results.first().result)) {
            throw *failed;
        }
        const std::optional<CloudAsset> asset =
            std::get<CloudRecord>(results.first().result).get<CloudAsset>(name);
        if (!asset || asset->fileURL.isEmpty()) {
            throw AIReviewError(error);
        }
        const QUrl url(asset->fileURL);
        co_return url.isLocalFile() ? url.toLocalFile() : asset->fileURL;
    };
    const bool thumbnail = key == QLatin1String("image");
    auto getting = cache_.fileURL(target.recordID(),
                                  thumbnail ? AdminReviewMediaCache::AssetKind::thumbnail
                                            : AdminReviewMediaCache::AssetKind::preview,
                                  thumbnail ? QStringLiteral("img") : QStringLiteral("mov"), download);
    co_return co_await getting;
}

QByteArray AIReviewService::jpegData(const QByteArray& bytes)
{
    const std::optional<QImage> image = ThumbnailImageDecoder::decode(bytes);
    if (!image) {
        return bytes;
    }
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    return image->save(&buffer, "JPEG", 100) && !encoded.isEmpty() ? encoded : bytes;
}

QCoro::Task<QByteArray> AIReviewService::thumbnailJPEGData(const AIReviewAssetReference& reference,
                                                           CloudAsyncDatabase& database)
{
    auto getting = assetFile(database, reference, QStringLiteral("image"), AIReviewError::Case::noThumbnail);
    const QString path = co_await getting;
    auto reading = inBackground([path] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            throw FileError(FileError::Operation::read, path, file.errorString());
        }
        if (file.size() > maximumThumbnailBytes) {
            throw FileError(FileError::Operation::read, path,
                            QStringLiteral("the picture is larger than 32 MiB"));
        }
        return jpegData(file.readAll());
    });
    co_return co_await reading;
}

QCoro::Task<double> AIReviewService::estimateMotion(const std::optional<AIReviewAssetReference>& reference,
                                                    CloudAsyncDatabase& database)
{
    if (!reference) {
        co_return VideoQualityAnalyzer::unmeasuredMotion;
    }
    const AIReviewAssetReference target = *reference;
    QString path;
    try {
        auto getting =
            assetFile(database, target, QStringLiteral("resource"), AIReviewError::Case::noPreview);
        path = co_await getting;
    } catch (const std::exception&) {
        co_return VideoQualityAnalyzer::unmeasuredMotion;
    }
    auto measuring = VideoQualityAnalyzer::analyzeMotion(path);
    co_return co_await measuring;
}

QCoro::Task<double> AIReviewService::estimateMotion(const std::optional<CloudReference>& previewReference,
                                                    CloudAsyncDatabase& database)
{
    const std::optional<AIReviewAssetReference> reference =
        previewReference ? std::optional(AIReviewAssetReference::from(*previewReference)) : std::nullopt;
    auto estimating = estimateMotion(reference, database);
    co_return co_await estimating;
}

qint64 AIReviewService::effectiveBitrate(const SubmissionRecord& submission)
{
    return makeSnapshot(submission).effectiveBitrate();
}

QCoro::Task<AIReviewResult> AIReviewService::suggestions(const AIReviewSubmissionSnapshot& snapshot,
                                                         CloudAsyncDatabase& database,
                                                         const QString& visionKey, const QString& geminiKey,
                                                         const QString& visionFailure)
{
    const AIReviewSubmissionSnapshot copy = snapshot;
    const QString vision = visionKey;
    const QString gemini = geminiKey;
    const QString failureLine = visionFailure;
    auto converting = thumbnailJPEGData(*copy.thumbnail, database);
    const QByteArray jpeg = co_await converting;
    const QString image = QString::fromLatin1(jpeg.toBase64());

    AIReviewResult result;
    try {
        auto detecting = withNetworkRetry<WebDetection>(3, QStringLiteral("Vision"), [this, image, vision] {
            return webDetectionRequest(image, vision);
        });
        const WebDetection found = co_await detecting;
        result.sourceMatches = found.matches;
        result.visionEntities = found.entities;
        result.visionBestGuess = found.bestGuessLabels;
        result.visionError = found.error;
    } catch (const std::exception& error) {
        const QString description = redacted(errorText(error), vision);
        print(failureLine + description);
        result.visionError = description;
    }
    result.canonicalSource = canonicalSource(result.sourceMatches);
    std::optional<QString> page;
    if (result.canonicalSource) {
        try {
            auto fetching = fetchSourcePage(result.canonicalSource->url);
            page = co_await fetching;
        } catch (const std::exception&) {
            page.reset();
        }
    }
    QStringList pageTitles;
    for (const SourceMatch& match : std::as_const(result.sourceMatches)) {
        if (match.pageTitle && !match.pageTitle->isEmpty()) {
            pageTitles << *match.pageTitle;
        }
    }
    auto suggesting = withNetworkRetry<GeminiResult>(3, QStringLiteral("Gemini"), [=, this] {
        return generateSuggestion(image, page, result.visionEntities, result.visionBestGuess, pageTitles,
                                  copy.title, copy.tags, gemini);
    });
    const GeminiResult suggestion = co_await suggesting;
    result.suggestedTitle = suggestion.title;
    result.suggestedCategory = suggestion.category;
    result.suggestedTags = suggestion.tags;
    result.suggestedDetails = suggestion.description;
    result.sourceConfidence = page                     ? SourceConfidence::fromPage
                              : result.canonicalSource ? SourceConfidence::fromVision
                                                       : SourceConfidence::inferred;
    result.recommendation = suggestion.hasWatermark ? ReviewRecommendation::pendingRejection
                                                    : ReviewRecommendation::pendingApproval;
    if (suggestion.hasWatermark) {
        result.qualityFlags << QualityFlag::watermark;
    }
    co_return result;
}

namespace {

void requireKeys(const QString& vision, const QString& gemini)
{
    if (vision.isEmpty()) {
        throw AIReviewError(
            AIReviewError::Case::missingAPIKey,
            QStringLiteral("Google Vision API key is not set. Open AI Settings to configure it."));
    }
    if (gemini.isEmpty()) {
        throw AIReviewError(AIReviewError::Case::missingAPIKey,
                            QStringLiteral("Gemini API key is not set. Open AI Settings to configure it."));
    }
}

AIReviewResult earlyResult(const QList<QualityFlag>& flags, qint64 score, double motion)
{
    AIReviewResult result;
    result.qualityFlags = flags;
    result.qualityScore = score;
    result.motionScore = motion;
    result.sourceConfidence = SourceConfidence::inferred;
    result.recommendation = ReviewRecommendation::pendingRejection;
    return result;
}

} // namespace

QCoro::Task<AIReviewResult> AIReviewService::review(const SubmissionRecord& submission,
                                                    CloudAsyncDatabase& database)
{
    const AIReviewSubmissionSnapshot snapshot = makeSnapshot(submission);
    QList<QualityFlag> flags = qualityFlags(snapshot);
    const double b = snapshot.bitsPerPixelSecond();
    const qint64 scoreAtHalf = qualityScore(snapshot, 0.5, b);
    const qint64 shortSide = std::min(snapshot.width, snapshot.height);
    const bool failsGate = snapshot.appVersion != QLatin1String("3") ||
                           (shortSide >= 1 && shortSide < minimumShortSide) ||
                           snapshot.fileSize > maximumFileSize || qualityScore(snapshot, 0.0, b) <= 59;
    if (failsGate) {
        co_return earlyResult(flags << QualityFlag::lowVisualQuality, scoreAtHalf, 0.5);
    }
    auto measuring = estimateMotion(snapshot.preview ? snapshot.preview : snapshot.largePreview, database);
    const double motion = co_await measuring;
    const qint64 score = qualityScore(snapshot, motion, b);
    if (score <= 59) {
        if (score <= 49) {
            flags << QualityFlag::lowVisualQuality;
        }
        co_return earlyResult(flags, score, motion);
    }
    if (!snapshot.thumbnail) {
        throw AIReviewError(AIReviewError::Case::noThumbnail);
    }
    const QString vision = settings_.visionKey();
    const QString gemini = settings_.geminiKey();
    requireKeys(vision, gemini);
    auto asking =
        suggestions(snapshot, database, vision, gemini,
                    QStringLiteral("[AIReviewService] Vision API failed after retries, continuing without "
                                   "source matches: "));
    AIReviewResult result = co_await asking;
    const bool watermark = result.qualityFlags.contains(QualityFlag::watermark);
    result.qualityFlags = flags;
    if (watermark) {
        result.qualityFlags << QualityFlag::watermark;
    }
    if (std::any_of(result.sourceMatches.cbegin(), result.sourceMatches.cend(),
                    [](const SourceMatch& match) { return isKnownSourceSite(match.url); })) {
        result.qualityFlags << QualityFlag::possibleCopyright;
    }
    result.qualityScore = score;
    result.motionScore = motion;
    co_return result;
}

QCoro::Task<AIReviewResult>
AIReviewService::refreshSuggestions(const SubmissionRecord& submission, CloudAsyncDatabase& database,
                                    const std::optional<AIReviewResult>& previousResult)
{
    const AIReviewSubmissionSnapshot snapshot = makeSnapshot(submission);
    const std::optional<AIReviewResult> previous = previousResult;
    const QString vision = settings_.visionKey();
    const QString gemini = settings_.geminiKey();
    requireKeys(vision, gemini);
    if (!snapshot.thumbnail) {
        throw AIReviewError(AIReviewError::Case::noThumbnail);
    }
    auto asking = suggestions(
        snapshot, database, vision, gemini,
        QStringLiteral("[AIReviewService] Vision API failed, continuing without source matches: "));
    AIReviewResult result = co_await asking;
    const bool watermark = result.qualityFlags.contains(QualityFlag::watermark);
    result.qualityFlags = previous ? previous->qualityFlags : qualityFlags(snapshot);
    if (watermark && !result.qualityFlags.contains(QualityFlag::watermark)) {
        result.qualityFlags << QualityFlag::watermark;
    }
    result.qualityScore = previous ? previous->qualityScore : 0;
    result.motionScore = previous ? previous->motionScore : 0.5;
    if (previous) {
        result.recommendation = previous->recommendation;
    }
    co_return result;
}
