/*
 * Answers the feedback functions from lists held in memory: answer() picks a handler by name, the
 * handler decodes the body, reads or changes the topics and items, and returns a status with
 * compact JSON. Voters are kept as sets of user ids beside the counts stored in the records. An
 * item created without a topic stays pending until file() makes a topic from it; when a delay
 * drives that, an event loop must be running. DecodingError and std::invalid_argument thrown on
 * the way become 400 answers.
 */
#include "FeedbackBoardStandIn.h"

#include "DecodingError.h"

#include <QJsonDocument>
#include <QTimer>
#include <algorithm>

namespace {

// The names serves() accepts. A new name also needs its own branch in answer(), which otherwise
// handles it as a create request.
const QStringList functions{QStringLiteral("listFeedbackTopics"), QStringLiteral("listFeedbackItems"),
                            QStringLiteral("voteFeedbackTopic"), QStringLiteral("voteFeedbackItem"),
                            QStringLiteral("createFeedback")};

FeedbackBoardStandIn::Answer json(int status, const QJsonObject& object)
{
    return {status, QJsonDocument(object).toJson(QJsonDocument::Compact)};
}

FeedbackBoardStandIn::Answer failure(int status, const QString& text)
{
    return json(status, {{QStringLiteral("error"), text}});
}

QJsonObject parsedObject(const QByteArray& body)
{
    return FeedbackCoding::parseObject(body);
}

// A present filename, even an empty one, is what makes a part an attachment; without it the
// content is read as a text field.
struct FormPart {
    QString name;
    std::optional<QString> filename;
    std::optional<QString> contentType;
    QByteArray content;
};

// A quoted parameter of a Content-Disposition line, with backslash escapes undone.
std::optional<QString> dispositionParameter(const QByteArray& line, const QByteArray& name)
{
    const QByteArray key = name + "=\"";
    qsizetype at = 0;
    while ((at = line.indexOf(key, at)) >= 0) {
        // The match must start a parameter, at the line's start or after a space or semicolon.
        // Otherwise a search for name=" would stop inside filename=", where the character before
        // the match is an "e".
        if (at == 0 || line.at(at - 1) == ' ' || line.at(at - 1) == ';') {
            break;
        }
        at += key.size();
    }
    if (at < 0) {
        return std::nullopt;
    }
    QByteArray value;
    // A backslash makes the next character literal, so a\"b yields a"b. Only an unescaped quote
    // ends the value; a line that runs out first counts as having no such parameter.
    for (qsizetype i = at + key.size(); i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '\\' && i + 1 < line.size()) {
            value += line.at(++i);
        } else if (c == '"') {
            return QString::fromUtf8(value);
        } else {
            value += c;
        }
    }
    return std::nullopt;
}

// The parts of a multipart form; none when it is malformed.
std::optional<QList<FormPart>> parseForm(const QByteArray& body, const QByteArray& boundary)
{
    const QByteArray delimiter = "--" + boundary;
    if (boundary.isEmpty() || !body.startsWith(delimiter)) {
        return std::nullopt;
    }
    QList<FormPart> parts;
    // At the top of the loop, position is just past a delimiter. What follows decides the step:
    // "--" and a line break close the form, a bare line break opens another part, and anything
    // else is malformed.
    qsizetype position = delimiter.size();
    for (;;) {
        // The closing mark must also end the body, so trailing bytes after it make the form
        // malformed, as does a missing final line break.
        if (body.mid(position, 4) == "--\r\n" && position + 4 == body.size()) {
            return parts;
        }
        if (body.mid(position, 2) != "\r\n") {
            return std::nullopt;
        }
        position += 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", position);
        if (headEnd < 0) {
            return std::nullopt;
        }
        FormPart part;
        bool named = false;
        // Splitting at the line feed leaves the carriage return on the line, and trimmed() removes
        // it. A header other than these two, in exactly this letter case, rejects the whole form.
        for (const QByteArray& line : body.mid(position, headEnd - position).split('\n')) {
            const QByteArray header = line.trimmed();
            if (header.startsWith("Content-Disposition: form-data;")) {
                const std::optional<QString> name = dispositionParameter(header, "name");
                named = name.has_value();
                part.name = name.value_or(QString());
                part.filename = dispositionParameter(header, "filename");
            } else if (header.startsWith("Content-Type: ")) {
                part.contentType = QString::fromUtf8(header.mid(14));
            } else {
                return std::nullopt;
            }
        }
        if (!named) {
            return std::nullopt;
        }
        const qsizetype contentStart = headEnd + 4;
        // The line break before the delimiter belongs to the delimiter and not to the content, so
        // a file that ends in its own line break keeps it. Binary content passes through
        // unchanged.
        const qsizetype next = body.indexOf("\r\n" + delimiter, contentStart);
        if (next < 0) {
            return std::nullopt;
        }
        part.content = body.mid(contentStart, next - contentStart);
        parts.append(part);
        // Skips the two bytes of the line break and the delimiter, which restores the loop's
        // starting condition.
        position = next + 2 + delimiter.size();
    }
}

// A create request sent as a multipart form; throws the reason it cannot be read.
CreateFeedbackRequest requestFromForm(const QList<FormPart>& parts)
{
    QHash<QString, QString> fields;
    QList<FeedbackUploadAttachment> attachments;
    for (const FormPart& part : parts) {
        // The form name of an attachment is dropped, and attachments keep their order in the form.
        // For a text field sent twice the later value replaces the earlier one.
        if (part.filename) {
            attachments.append({*part.filename, part.contentType, part.content});
        } else {
            fields.insert(part.name, QString::fromUtf8(part.content));
        }
    }
    const auto optionalField = [&fields](const QString& name) -> std::optional<QString> {
        return fields.contains(name) ? std::optional<QString>(fields.value(name)) : std::nullopt;
    };
    // Only presence is checked here: an empty title gets through and is judged in create(), where
    // it is allowed if a topic is given.
    for (const QString& required :
         {QStringLiteral("productId"), QStringLiteral("title"), QStringLiteral("userId")}) {
        if (!fields.contains(required)) {
            throw std::invalid_argument(("Missing field: " + required).toStdString());
        }
    }
    // A form without a category leaves this empty, while a category that is present but unknown is
    // an error and not treated as absent.
    std::optional<FeedbackCategory> category;
    if (const std::optional<QString> raw = optionalField(QStringLiteral("category"))) {
        category = fromRaw<FeedbackCategory>(*raw);
        if (!category) {
            throw std::invalid_argument(("Unknown category: " + *raw).toStdString());
        }
    }
    return {fields.value(QStringLiteral("productId")),
            fields.value(QStringLiteral("title")),
            optionalField(QStringLiteral("description")),
            optionalField(QStringLiteral("creatorEmail")),
            fields.value(QStringLiteral("userId")),
            optionalField(QStringLiteral("topicId")),
            category,
            attachments.isEmpty() ? std::nullopt : std::optional(attachments)};
}

// Whether the user's vote stands after the toggle.
bool toggleVote(QSet<QString>& voters, const QString& userId)
{
    // remove() reports whether the user was in the set, so one call both tests for and withdraws
    // an earlier vote.
    if (voters.remove(userId)) {
        return false;
    }
    voters.insert(userId);
    return true;
}

// The text must be a date the parser accepts, because the result is dereferenced without a check;
// the callers pass literals.
QDateTime at(const char* text)
{
    return *FeedbackCoding::parseInternetDate(QString::fromLatin1(text));
}

} // namespace

FeedbackBoardStandIn::FeedbackBoardStandIn(QObject* parent) : QObject(parent) {}

bool FeedbackBoardStandIn::serves(const QString& function)
{
    return functions.contains(function);
}

// Expects a name that serves() accepts. The exceptions caught here are how the decoding helpers
// refuse a request, so handlers let them pass; an unknown topic or item is returned as a 404 by
// the handler itself.
FeedbackBoardStandIn::Answer
FeedbackBoardStandIn::answer(const QString& function, const QByteArray& contentType, const QByteArray& body)
{
    try {
        if (function == QLatin1String("listFeedbackTopics")) {
            return listTopics(body);
        }
        if (function == QLatin1String("listFeedbackItems")) {
            return listItems(body);
        }
        if (function == QLatin1String("voteFeedbackTopic")) {
            return voteTopic(body);
        }
        if (function == QLatin1String("voteFeedbackItem")) {
            return voteItem(body);
        }
        return create(contentType, body);
    } catch (const DecodingError& error) {
        return failure(400, error.description());
    } catch (const std::invalid_argument& error) {
        return failure(400, QString::fromStdString(error.what()));
    }
}

// Both filters are optional, and a missing one matches everything. The items sent along follow the
// product filter only: neither the status filter nor the limit narrows them, so they can belong to
// topics that are not in the answer.
FeedbackBoardStandIn::Answer FeedbackBoardStandIn::listTopics(const QByteArray& body)
{
    const ListFeedbackTopicsRequest request = ListFeedbackTopicsRequest::fromJson(parsedObject(body));
    QList<FeedbackTopic> listed;
    for (const FeedbackTopic& topic : std::as_const(topics_)) {
        if ((!request.productId || topic.productId == *request.productId) &&
            (!request.status || topic.status == *request.status)) {
            listed.append(topic);
        }
    }
    // The stable sort keeps topics with equal votes in the order they were added, which makes the
    // answer repeatable.
    std::stable_sort(listed.begin(), listed.end(), [](const FeedbackTopic& a, const FeedbackTopic& b) {
        return a.voteCount > b.voteCount;
    });
    // Cutting after the sort keeps the topics with the most votes. Without a limit the length is
    // the list's own size.
    listed = listed.mid(0, request.limit.value_or(listed.size()));
    QList<FeedbackItem> items;
    for (const FeedbackItem& item : std::as_const(items_)) {
        if (!request.productId || item.productId == *request.productId) {
            items.append(item);
        }
    }
    ListFeedbackTopicsResponse response{listed, items, std::nullopt, std::nullopt};
    // Without a user the voted lists stay absent, which differs from the empty lists sent for a
    // user who has not voted.
    if (request.userId) {
        response.votedTopicIds = votedIds(topicVoters_, *request.userId);
        response.votedItemIds = votedIds(itemVoters_, *request.userId);
    }
    return json(200, response.toJson(FeedbackDateForm::internetText));
}

FeedbackBoardStandIn::Answer FeedbackBoardStandIn::listItems(const QByteArray& body)
{
    const ListFeedbackItemsRequest request = ListFeedbackItemsRequest::fromJson(parsedObject(body));
    QList<FeedbackItem> listed;
    for (const FeedbackItem& item : std::as_const(items_)) {
        // Unlike in listTopics(), the product is required here. An item without a topic is listed
        // only when the request names no topic.
        if (item.productId == request.productId && (!request.topicId || item.topicId == request.topicId)) {
            listed.append(item);
        }
    }
    std::stable_sort(listed.begin(), listed.end(),
                     [](const FeedbackItem& a, const FeedbackItem& b) { return a.votes > b.votes; });
    listed = listed.mid(0, request.limit.value_or(listed.size()));
    ListFeedbackItemsResponse response{listed, std::nullopt};
    if (request.userId) {
        response.votedItemIds = votedIds(itemVoters_, *request.userId);
    }
    return json(200, response.toJson(FeedbackDateForm::internetText));
}

FeedbackBoardStandIn::Answer FeedbackBoardStandIn::voteTopic(const QByteArray& body)
{
    const VoteFeedbackTopicRequest request = VoteFeedbackTopicRequest::fromJson(parsedObject(body));
    const auto topic = std::find_if(topics_.begin(), topics_.end(), [&request](const FeedbackTopic& entry) {
        return entry.id == request.topicId;
    });
    // The lookup comes before the voter set is touched, because operator[] on the hash would
    // create an entry for an unknown id.
    if (topic == topics_.end()) {
        return failure(404, QStringLiteral("Topic not found"));
    }
    const bool voted = toggleVote(topicVoters_[request.topicId], request.userId);
    // The count moves by one from its stored value and is not recomputed from the voters, so a
    // topic added with 12 votes and no known voters goes to 13 on a user's first vote and back to
    // 12 on the second.
    topic->voteCount += voted ? 1 : -1;
    return json(200, VoteFeedbackTopicResponse{voted, topic->voteCount}.toJson());
}

// Works as voteTopic() does, with the item's own voters and count; the votes of the item's topic
// are not affected.
FeedbackBoardStandIn::Answer FeedbackBoardStandIn::voteItem(const QByteArray& body)
{
    const VoteFeedbackItemRequest request = VoteFeedbackItemRequest::fromJson(parsedObject(body));
    const auto item = std::find_if(items_.begin(), items_.end(), [&request](const FeedbackItem& entry) {
        return entry.id == request.itemId;
    });
    if (item == items_.end()) {
        return failure(404, QStringLiteral("Item not found"));
    }
    const bool voted = toggleVote(itemVoters_[request.itemId], request.userId);
    item->votes += voted ? 1 : -1;
    return json(200, VoteFeedbackItemResponse{voted, item->votes}.toJson());
}

FeedbackBoardStandIn::Answer FeedbackBoardStandIn::create(const QByteArray& contentType,
                                                          const QByteArray& body)
{
    CreateFeedbackRequest request;
    const QByteArray multipart = "multipart/form-data; boundary=";
    // The boundary is whatever follows this exact prefix, unquoted and with no further parameters.
    // Any other content type is read as JSON.
    if (contentType.startsWith(multipart)) {
        const std::optional<QList<FormPart>> parts = parseForm(body, contentType.mid(multipart.size()));
        if (!parts) {
            return failure(400, QStringLiteral("Malformed multipart form"));
        }
        request = requestFromForm(*parts);
    } else {
        request = CreateFeedbackRequest::fromJson(parsedObject(body));
    }
    // A title of blanks counts as empty. A reply to an existing topic may leave it out.
    if (request.title.trimmed().isEmpty() && !request.topicId) {
        return failure(400, QStringLiteral("Title is required"));
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The topic is checked before anything is stored, so a 404 leaves the lists and the id counter
    // as they were.
    if (request.topicId) {
        const auto topic =
            std::find_if(topics_.begin(), topics_.end(),
                         [&request](const FeedbackTopic& entry) { return entry.id == *request.topicId; });
        if (topic == topics_.end()) {
            return failure(404, QStringLiteral("Topic not found"));
        }
        ++topic->itemCount;
        topic->lastActivityAt = now;
    }
    // An item sent to a topic is open at once, while one without a topic starts as pending and
    // waits for file(). Topics and items draw their numbers from the same counter.
    const FeedbackItem item(QStringLiteral("item-%1").arg(nextId_++), request.productId, request.topicId,
                            request.title, request.description.value_or(QString()),
                            request.topicId ? FeedbackStatus::open : FeedbackStatus::pending, 0,
                            request.creatorEmail, request.category, now, now);
    items_.append(item);
    // An entry is stored even without attachments, as an empty list under the item's id.
    attachments_.insert(item.id, request.attachments.value_or(QList<FeedbackUploadAttachment>()));
    // A negative delay means that new items are not filed by a timer. The timer captures the id
    // and looks the item up again later, since items_ may have grown and moved by then; with this
    // as its context it does not fire after the object is gone.
    if (!item.topicId && filePendingAfter_ >= 0) {
        QTimer::singleShot(filePendingAfter_, this, [this, id = item.id] { file(id); });
    }
    return json(200, CreateFeedbackResponse{item}.toJson(FeedbackDateForm::internetText));
}

// Makes an open topic from the item's title, description and category and links the item to it. An
// unknown id or an item that already has a topic changes nothing, so the timer from create() and
// reviewHeld() may both reach the same item and still produce one topic.
void FeedbackBoardStandIn::file(const QString& itemId)
{
    for (FeedbackItem& item : items_) {
        if (item.id == itemId && !item.topicId) {
            const QDateTime now = QDateTime::currentDateTimeUtc();
            const FeedbackTopic topic(QStringLiteral("topic-%1").arg(nextId_++), item.productId, item.title,
                                      item.description, FeedbackStatus::open, item.category, 1, 0, now, now,
                                      now, std::nullopt);
            topics_.append(topic);
            item.topicId = topic.id;
            item.status = FeedbackStatus::open;
            item.updatedAt = now;
        }
    }
}

QStringList FeedbackBoardStandIn::votedIds(const QHash<QString, QSet<QString>>& voters,
                                           const QString& userId) const
{
    QStringList ids;
    for (auto it = voters.begin(); it != voters.end(); ++it) {
        if (it.value().contains(userId)) {
            ids.append(it.key());
        }
    }
    // The hash yields its keys in no fixed order, so sorting gives equal states equal answers.
    ids.sort();
    return ids;
}

void FeedbackBoardStandIn::addTopic(const FeedbackTopic& topic)
{
    topics_.append(topic);
}

void FeedbackBoardStandIn::addItem(const FeedbackItem& item)
{
    items_.append(item);
}

// Sets the delay for items created from now on and also schedules one pass over what is pending
// when that delay ends. With 500, an item added before that moment is filed by the pass at the
// latest. A negative value stops later scheduling but does not cancel timers already started.
void FeedbackBoardStandIn::setFilePendingAfter(int milliseconds)
{
    filePendingAfter_ = milliseconds;
    if (milliseconds >= 0) {
        QTimer::singleShot(milliseconds, this, [this] { reviewHeld(); });
    }
}

void FeedbackBoardStandIn::reviewHeld()
{
    // The loop walks a copy because file() modifies items_ while it runs.
    const QList<FeedbackItem> held = items_;
    for (const FeedbackItem& item : held) {
        if (item.status == FeedbackStatus::pending && !item.topicId) {
            file(item.id);
        }
    }
    // Topics just made by file() are already open and are skipped here; this loop opens those that
    // were added as pending.
    for (FeedbackTopic& topic : topics_) {
        if (topic.status == FeedbackStatus::pending) {
            topic.status = FeedbackStatus::open;
            topic.updatedAt = QDateTime::currentDateTimeUtc();
        }
    }
}

// Adds records directly, so no voters are known for the seeded counts. The ids are words and
// cannot clash with the numbered ones from create() and file(). A second call would add the same
// ids again, and lookups by id in the vote handlers would find the first copy.
void FeedbackBoardStandIn::seedDemo()
{
    const QString product = QStringLiteral("vistrel");
    const QDateTime early = at("2026-01-05T09:00:00Z");
    const QDateTime late = at("2026-02-10T17:30:00.250Z");
    addTopic({"topic-dark", product, "Dark menu bar icon", "A monochrome icon that follows the menu bar.",
              FeedbackStatus::open, FeedbackCategory::feature, 2, 12, late, early, late, std::nullopt});
    addTopic({"topic-hdr", product, "HDR wallpapers", "Play HDR videos on screens that support them.",
              FeedbackStatus::completed, FeedbackCategory::feature, 1, 20, late, early, late, std::nullopt});
    // A pending topic, which reviewHeld() changes to open.
    addTopic({"topic-sleep", product, "Wallpaper stops after sleep", "Playback does not resume after waking.",
              FeedbackStatus::pending, FeedbackCategory::bug, 0, 3, early, early, early, std::nullopt});
    addTopic({"topic-spam", product, "Free wallpapers", "Visit our site.", FeedbackStatus::rejected,
              FeedbackCategory::spam, 0, 0, early, early, early, std::nullopt});
    addTopic({"topic-icon", product, "Tinted tray icon", "Same as the menu bar icon request.",
              FeedbackStatus::open, FeedbackCategory::feature, 1, 1, early, early, early,
              QStringLiteral("topic-dark")});
    addItem({"item-dark-1", product, "topic-dark", "Icon", "Please match the panel colour.",
             FeedbackStatus::open, 4, std::nullopt, FeedbackCategory::feature, early, early});
    addItem({"item-dark-2", product, "topic-dark", "", "Same here on a dark panel.", FeedbackStatus::open, 1,
             std::nullopt, std::nullopt, late, late});
    addItem({"item-dark-3", product, "topic-dark", "", "Buy followers now", FeedbackStatus::rejected, 0,
             std::nullopt, FeedbackCategory::spam, late, late});
    addItem({"item-hdr-1", product, "topic-hdr", "HDR", "Works great now.", FeedbackStatus::completed, 2,
             std::nullopt, FeedbackCategory::feature, late, late});
    // Pending and without a topic, so reviewHeld() files it under a new topic with this title.
    addItem({"item-orphan", product, std::nullopt, "Crash when removing a playlist",
             "The app quits when I delete the last playlist.", FeedbackStatus::pending, 0, std::nullopt,
             FeedbackCategory::bug, late, late});
}
