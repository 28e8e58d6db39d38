#include "ModerationCommands.h"

#include "AIReviewService.h"
#include "AIReviewSettings.h"
#include "CloudKitError.h"
#include "ErrorText.h"
#include "FileError.h"
#include "ModerationService.h"
#include "MotionLevel.h"
#include "OptionalJson.h"
#include "Preferences.h"
#include "SaveFileCommit.h"
#include "SimpleError.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSaveFile>
#include <QTextStream>
#include <limits>

namespace {

using Refusal = ModerationCommands::Refusal;

// "--name value" options among `valued`, "--flag" options among `flags`, and the rest in order.
struct Arguments {
    QHash<QString, QString> values;
    QSet<QString> flags;
    QStringList positional;
};

Arguments parse(const QStringList& arguments, const QStringList& valued, const QStringList& flags)
{
    Arguments parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith("--")) {
            parsed.positional << argument;
            continue;
        }
        const QString name = argument.mid(2);
        if (flags.contains(name) && !parsed.flags.contains(name)) {
            parsed.flags.insert(name);
        } else if (valued.contains(name) && !parsed.values.contains(name) && i + 1 < arguments.size()) {
            parsed.values.insert(name, arguments[++i]);
        } else {
            throw Refusal{QString::fromLatin1(ModerationCommands::usage())};
        }
    }
    return parsed;
}

void expectCount(const Arguments& parsed, qsizetype least, qsizetype most)
{
    if (parsed.positional.size() < least || parsed.positional.size() > most) {
        throw Refusal{QString::fromLatin1(ModerationCommands::usage())};
    }
}

QJsonObject submissionJson(const SubmissionRecord& submission)
{
    const std::optional<QDateTime> modified = submission.modificationDate();
    return {
        {"recordName", submission.recordID().recordName},
        {"title", submission.title()},
        {"status", submission.status()},
        {"author", optionalJson(submission.author() ? std::optional(submission.author()->recordID.recordName)
                                                    : std::nullopt)},
        {"appVersion", submission.appVersion()},
        {"width", submission.width()},
        {"height", submission.height()},
        {"categoryIdentifier", optionalJson(submission.categoryIdentifier())},
        {"tags", QJsonArray::fromStringList(submission.tags())},
        {"rejectionReason", optionalJson(submission.rejectionReason())},
        {"vistrel",
         optionalJson(submission.vistrel() ? std::optional(submission.vistrel()->recordID.recordName)
                                           : std::nullopt)},
        {"modified", modified ? QJsonValue(modified->toUTC().toString(Qt::ISODateWithMs)) : QJsonValue()}};
}

QJsonObject failureJson(const QString& id, const QString& error)
{
    return {{"id", id}, {"error", error}};
}

// What the two queues did while the command waited for them.
class QueueOutcomes {
public:
    explicit QueueOutcomes(ModerationService& service)
    {
        QObject::connect(&service, &ModerationService::submissionCountFinished,
                         [this](const QString& author, qint64 count, const QString& error) {
                             counts_.append(error.isEmpty()
                                                ? QJsonObject{{"author", author}, {"submissionCount", count}}
                                                : QJsonObject{{"author", author}, {"error", error}});
                         });
        QObject::connect(&service, &ModerationService::vistrelColorsFinished,
                         [this](const QString& vistrel, const QStringList& colors, const QString& error) {
                             colors_.append(error.isEmpty()
                                                ? QJsonObject{{"vistrel", vistrel},
                                                              {"colors", QJsonArray::fromStringList(colors)}}
                                                : QJsonObject{{"vistrel", vistrel}, {"error", error}});
                         });
    }
    void addTo(QJsonObject& json) const
    {
        json.insert("submissionCounts", counts_);
        json.insert("colorUpdates", colors_);
    }

private:
    QJsonArray counts_;
    QJsonArray colors_;
};

QCoro::Task<ModerationCommands::Result> runSubmissions(ModerationService& service,
                                                       const QStringList& arguments,
                                                       const CancellationToken& token)
{
    const QStringList all = arguments;
    if (all.isEmpty()) {
        throw Refusal{QString::fromLatin1(ModerationCommands::usage())};
    }
    const QString action = all.first();
    const QStringList rest = all.mid(1);
    ModerationCommands::Result result;
    QueueOutcomes queues(service);

    if (action == "list") {
        const Arguments parsed = parse(rest, {"status", "modified-after"}, {"all"});
        expectCount(parsed, 0, 0);
        QList<SubmissionRecord> submissions;
        if (parsed.flags.contains("all")) {
            if (!parsed.values.isEmpty()) {
                throw Refusal{
                    QStringLiteral("--all lists every status: give it without --status or --modified-after")};
            }
            auto listing = service.fetchAllSubmissions();
            submissions = co_await listing;
        } else {
            const QString statusText = parsed.values.value("status", "pending");
            const std::optional<SubmissionStatus> status = fromRaw<SubmissionStatus>(statusText);
            if (!status) {
                throw Refusal{
                    QStringLiteral("“%1” is not a status: give pending, rejected, approved or cancelled")
                        .arg(statusText)};
            }
            std::optional<QDateTime> after;
            if (parsed.values.contains("modified-after")) {
                after = QDateTime::fromString(parsed.values["modified-after"], Qt::ISODateWithMs);
                if (!after->isValid()) {
                    throw Refusal{QStringLiteral("“%1” is not a date: give an ISO 8601 date and time")
                                      .arg(parsed.values["modified-after"])};
                }
            }
            auto listing = service.fetchSubmissions(*status, after);
            submissions = co_await listing;
        }
        QJsonArray list;
        for (const SubmissionRecord& submission : submissions) {
            list.append(submissionJson(submission));
        }
        result.json = {{"submissions", list}};
        co_return result;
    }
    if (action == "approve") {
        const Arguments parsed = parse(rest, {"motion-level", "quality-score"}, {});
        expectCount(parsed, 1, std::numeric_limits<qsizetype>::max());
        std::optional<QString> motion;
        if (parsed.values.contains("motion-level")) {
            motion = parsed.values["motion-level"];
            if (!fromRaw<MotionLevel>(*motion)) {
                throw Refusal{
                    QStringLiteral("“%1” is not a motion level: give static, slow, medium or dynamic")
                        .arg(*motion)};
            }
        }
        std::optional<qint64> score;
        if (parsed.values.contains("quality-score")) {
            bool ok = false;
            score = parsed.values["quality-score"].toLongLong(&ok);
            if (!ok || *score < 0) {
                throw Refusal{QStringLiteral("“%1” is not a quality score: give a whole number of 0 or more")
                                  .arg(parsed.values["quality-score"])};
            }
        }
        QJsonArray approved;
        QJsonArray failed;
        for (const QString& id : parsed.positional) {
            // An interrupt stops after the approval in hand; what its queues hold is still drained.
            if (token.isCancelled()) {
                result.cancelled = true;
                break;
            }
            try {
                auto approving = service.approveSubmission(id, motion, score);
                const VistrelRecord vistrel = co_await approving;
                approved.append(QJsonObject{{"submission", id}, {"vistrel", vistrel.recordID().recordName}});
            } catch (const std::exception& error) {
                failed.append(failureJson(id, errorText(error)));
            }
        }
        auto draining = service.waitForBackgroundWork();
        co_await draining;
        result.json = {{"approved", approved}, {"failed", failed}};
        if (result.cancelled) {
            result.json.insert("cancelled", true);
        }
        queues.addTo(result.json);
        result.recordsFailed = !failed.isEmpty();
        co_return result;
    }
    if (action == "reject") {
        const Arguments parsed = parse(rest, {"reason"}, {});
        expectCount(parsed, 1, std::numeric_limits<qsizetype>::max());
        const std::optional<RejectionReason> reason = fromRaw<RejectionReason>(parsed.values.value("reason"));
        if (!reason) {
            throw Refusal{
                QStringLiteral("“%1” is not a reason: give fileQuality, contentQuality, copyright or "
                               "duplicate")
                    .arg(parsed.values.value("reason"))};
        }
        QList<ModerationService::Rejection> rejections;
        for (const QString& id : parsed.positional) {
            rejections << ModerationService::Rejection{id, *reason};
        }
        auto rejecting = service.rejectSubmissions(rejections);
        const ModerationService::RejectionOutcome outcome = co_await rejecting;
        auto draining = service.waitForBackgroundWork();
        co_await draining;
        QJsonArray failed;
        for (const auto& [id, error] : outcome.failed) {
            failed.append(failureJson(id, error));
        }
        result.json = {{"rejected", QJsonArray::fromStringList(outcome.rejected)}, {"failed", failed}};
        queues.addTo(result.json);
        result.recordsFailed = !outcome.failed.isEmpty();
        co_return result;
    }
    if (action == "unapprove") {
        const Arguments parsed = parse(rest, {}, {});
        expectCount(parsed, 1, 1);
        auto unapproving = service.unapproveSubmission(parsed.positional.first());
        co_await unapproving;
        auto draining = service.waitForBackgroundWork();
        co_await draining;
        result.json = {{"unapproved", parsed.positional.first()}};
        queues.addTo(result.json);
        co_return result;
    }
    if (action == "delete") {
        const Arguments parsed = parse(rest, {}, {"with-vistrel"});
        expectCount(parsed, 1, 1);
        auto deleting =
            service.deleteSubmission(parsed.positional.first(), parsed.flags.contains("with-vistrel"));
        co_await deleting;
        auto draining = service.waitForBackgroundWork();
        co_await draining;
        result.json = {{"deleted", parsed.positional.first()},
                       {"withVistrel", parsed.flags.contains("with-vistrel")}};
        queues.addTo(result.json);
        co_return result;
    }
    throw Refusal{QString::fromLatin1(ModerationCommands::usage())};
}

QCoro::Task<CloudRecord> fetchRecord(CloudKitManager& manager, const QString& name)
{
    try {
        auto fetching = manager.database().fetch(CloudRecordID{name});
        co_return co_await fetching;
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
}

// The record's reference under `field`, or the error that it has none.
CloudReference mediaReference(const CloudRecord& record, const QString& field)
{
    if (const std::optional<CloudReference> reference = record.get<CloudReference>(field)) {
        return *reference;
    }
    throw CloudKitError(CloudKitError::Case::invalidAsset);
}

QCoro::Task<ModerationCommands::Result> runMedia(CloudKitManager& manager, ModerationService& service,
                                                 const QStringList& arguments)
{
    const QStringList all = arguments;
    if (all.isEmpty()) {
        throw Refusal{QString::fromLatin1(ModerationCommands::usage())};
    }
    const QString action = all.first();
    const Arguments parsed = parse(all.mid(1), {}, action == "video" ? QStringList{"export"} : QStringList{});
    if (action == "video") {
        expectCount(parsed, 1, 1);
        auto fetching = fetchRecord(manager, parsed.positional.first());
        const SubmissionRecord submission(co_await fetching);
        const bool exporting = parsed.flags.contains("export");
        auto getting = exporting ? service.exportSubmissionVideo(submission, {})
                                 : service.submissionVideoURL(submission, {});
        const QString file = co_await getting;
        co_return ModerationCommands::Result{{{"file", file}, {"exported", exporting}}, false};
    }
    if (action == "thumbnail") {
        expectCount(parsed, 2, 2);
        auto fetching = fetchRecord(manager, parsed.positional.first());
        const CloudRecord record = co_await fetching;
        auto reading = service.thumbnailImageData(mediaReference(record, QStringLiteral("thumbnail")));
        const QByteArray bytes = co_await reading;
        const QString out = QFileInfo(parsed.positional[1]).absoluteFilePath();
        QSaveFile file(out);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !commitSaveFile(file)) {
            throw FileError(FileError::Operation::write, out, file.errorString());
        }
        co_return ModerationCommands::Result{{{"file", out}, {"bytes", bytes.size()}}, false};
    }
    if (action == "preview") {
        expectCount(parsed, 1, 1);
        auto fetching = fetchRecord(manager, parsed.positional.first());
        const CloudRecord record = co_await fetching;
        auto getting = service.previewVideoURL(mediaReference(record, QStringLiteral("preview")), {});
        const QString file = co_await getting;
        co_return ModerationCommands::Result{{{"file", file}}, false};
    }
    if (action == "upload-video" || action == "upload-thumbnail") {
        expectCount(parsed, 1, 1);
        const QFileInfo file(parsed.positional.first());
        if (!file.isFile()) {
            throw Refusal{QStringLiteral("“%1” is not a file").arg(parsed.positional.first())};
        }
        auto saving = action == "upload-video" ? service.saveVideo(file.absoluteFilePath())
                                               : service.saveThumbnail(file.absoluteFilePath());
        const CloudRecordID id = co_await saving;
        co_return ModerationCommands::Result{{{"recordName", id.recordName}}, false};
    }
    throw Refusal{QString::fromLatin1(ModerationCommands::usage())};
}

ModerationCommands::Result runAISettings(const QStringList& arguments)
{
    AIReviewSettings settings(Preferences::forDomain(AIReviewSettings::domain));
    try {
        if (arguments.size() == 3 && arguments[0] == "set") {
            settings.set(arguments[1], arguments[2]);
        } else if (arguments.size() == 2 && arguments[0] == "set-key") {
            AIReviewSettings::keyName(arguments[1]);
            // The key comes on standard input, never on the command line where others could read it.
            settings.setKey(arguments[1], QTextStream(stdin).readLine());
        } else if (arguments != QStringList{"settings"}) {
            throw Refusal{QString::fromLatin1(ModerationCommands::usage())};
        }
    } catch (const SimpleError& error) {
        throw Refusal{error.message()};
    }
    return {settings.redacted(), false};
}

constexpr qint64 maximumPreviousResultBytes = 4 * 1024 * 1024;

AIReviewResult previousResult(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Refusal{QStringLiteral("“%1” cannot be read: %2").arg(path, file.errorString())};
    }
    if (file.size() > maximumPreviousResultBytes) {
        throw Refusal{QStringLiteral("“%1” is too large to be a review").arg(path)};
    }
    QJsonParseError parsing;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parsing);
    if (!document.isObject()) {
        throw Refusal{QStringLiteral("“%1” holds no review: %2").arg(path, parsing.errorString())};
    }
    return AIReviewResult::fromJson(document.object());
}

QCoro::Task<ModerationCommands::Result> runReview(CloudKitManager& manager, AdminReviewMediaCache& cache,
                                                  const QStringList& arguments)
{
    const Arguments parsed = parse(arguments, {"refresh"}, {});
    expectCount(parsed, 1, 1);
    std::optional<AIReviewResult> previous;
    if (parsed.values.contains("refresh")) {
        previous = previousResult(parsed.values["refresh"]);
    }
    auto fetching = fetchRecord(manager, parsed.positional.first());
    const SubmissionRecord submission(co_await fetching);
    AIReviewSettings settings(Preferences::forDomain(AIReviewSettings::domain));
    QNetworkAccessManager network;
    AIReviewService service(network, settings, cache);
    if (parsed.values.contains("refresh")) {
        auto refreshing = service.refreshSuggestions(submission, manager.database(), previous);
        const AIReviewResult result = co_await refreshing;
        co_return ModerationCommands::Result{result.toJson(), false};
    }
    auto reviewing = service.review(submission, manager.database());
    const AIReviewResult result = co_await reviewing;
    co_return ModerationCommands::Result{result.toJson(), false};
}

} // namespace

const char* ModerationCommands::usage()
{
    return "usage: vistrel-admin [--db DIR] COMMAND\n"
           "  submissions list [--status S] [--modified-after ISO] [--all]\n"
           "  submissions approve ID… [--motion-level L] [--quality-score N]\n"
           "  submissions unapprove ID\n"
           "  submissions reject --reason R ID…\n"
           "  submissions delete ID [--with-vistrel]\n"
           "  colors compute [--force] ID…\n"
           "  media video ID [--export] | thumbnail ID OUT | preview ID | upload-video FILE | "
           "upload-thumbnail FILE\n"
           "  review ID [--refresh PREVIOUS.json]\n"
           "  ai set NAME VALUE | set-key vision|gemini (the key on standard input) | settings";
}

bool ModerationCommands::handles(const QString& command)
{
    return command == "submissions" || command == "colors" || command == "media" || command == "ai" ||
           command == "review";
}

QCoro::Task<ModerationCommands::Result>
ModerationCommands::run(CloudKitManager& manager, const QString& command, const QStringList& arguments,
                        const CancellationToken& token, const std::function<void(const QString&)>& report)
{
    const QString name = command;
    const QStringList rest = arguments;
    const std::function<void(const QString&)> progress = report;
    AdminReviewMediaCache cache;
    ModerationService service(manager, cache);
    service.setCancellationToken(&token);
    if (name == "submissions") {
        auto running = runSubmissions(service, rest, token);
        co_return co_await running;
    }
    if (name == "review") {
        auto reviewing = runReview(manager, cache, rest);
        co_return co_await reviewing;
    }
    if (name == "ai") {
        co_return runAISettings(rest);
    }
    if (name == "media") {
        auto running = runMedia(manager, service, rest);
        co_return co_await running;
    }
    if (rest.isEmpty() || rest.first() != "compute") {
        throw Refusal{QString::fromLatin1(usage())};
    }
    const Arguments parsed = parse(rest.mid(1), {}, {"force"});
    expectCount(parsed, 1, std::numeric_limits<qsizetype>::max());
    QList<CloudRecordID> ids;
    for (const QString& id : parsed.positional) {
        ids << CloudRecordID{id};
    }
    // An interrupt stops the job between batches with CancelledError; saved batches stay saved.
    auto computing = service.calculateDominantColors(ids, parsed.flags.contains("force"), progress);
    const int saved = co_await computing;
    co_return Result{{{"saved", saved}}, false};
}
