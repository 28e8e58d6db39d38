#include "ModerationService.h"

#include "AppLogger.h"
#include "AsyncRecordBatch.h"
#include "BackgroundWork.h"
#include "CloudKitError.h"
#include "DominantColorExtractor.h"
#include "ErrorText.h"
#include "FileError.h"
#include "LoadingScope.h"
#include "MotionLevel.h"
#include "SimpleError.h"
#include "StandardOutput.h"
#include "ThumbnailImageDecoder.h"
#include "UserProfileRecord.h"
#include "VideoEncryption.h"
#include "VistrelMetadataRules.h"
#include "VistrelResolution.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <qcoro/qcorotimer.h>

#include <QSet>
#include <QStringView>

namespace {

bool isWhitespace(QChar c)
{
    const char16_t u = c.unicode();
    switch (c.category()) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return (u >= 0x09 && u <= 0x0D) || u == 0x85;
    }
}

bool isPunctuation(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
        return true;
    default:
        return false;
    }
}

// Pieces between whitespace characters, empty ones included.
QStringList splitAtWhitespace(const QString& text)
{
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isWhitespace(text.at(i))) {
            pieces << text.mid(start, i - start);
            start = i + 1;
        }
    }
    pieces << text.mid(start);
    return pieces;
}

QString collapse(const QString& text)
{
    QStringList pieces = splitAtWhitespace(text.toLower());
    pieces.removeAll(QString());
    return pieces.join(QLatin1Char(' '));
}

QString trimmedOfWhitespace(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhitespace(text.at(begin)))
        ++begin;
    while (end > begin && isWhitespace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// Canonically equivalent texts share one key.
QString equivalenceKey(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

QString withoutDiacritics(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    }
    return folded.normalized(QString::NormalizationForm_C);
}

QString withoutPunctuation(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (!isPunctuation(c))
            kept.append(QString::fromUcs4(&c, 1));
    }
    return kept;
}

QString cleaned(const QString& term)
{
    return trimmedOfWhitespace(withoutPunctuation(withoutDiacritics(term).toLower()));
}

// An ordered list that holds each text once, by canonical equivalence; the first occurrence stays.
class UniqueTexts {
public:
    bool contains(const QString& text) const { return keys.contains(equivalenceKey(text)); }
    void append(const QString& text)
    {
        if (!keys.contains(equivalenceKey(text))) {
            keys.insert(equivalenceKey(text));
            texts << text;
        }
    }
    QStringList texts;

private:
    QSet<QString> keys;
};

const QString combinedAnimeGirl = QStringLiteral("anime girl");

bool isAnimeGirlTag(const QString& tag)
{
    const QString key = equivalenceKey(tag);
    return key == QLatin1String("anime") || key == QLatin1String("girl") || key == combinedAnimeGirl;
}

bool isStopWord(const QString& term)
{
    static const QSet<QString> stopWords = {"the", "and", "a", "of", "to", "in", "on", "for", "with", "by"};
    return stopWords.contains(equivalenceKey(term));
}

CloudReference referenceTo(const CloudRecordID& id)
{
    return CloudReference{id, CloudReference::Action::none};
}

// How printing the error shows it.
QString defaultDescription(const std::exception& error)
{
    if (const auto* ours = dynamic_cast<const Error*>(&error)) {
        return ours->description();
    }
    return QString::fromLocal8Bit(error.what());
}

void throwIfFailed(const CloudModifyResult& result)
{
    if (result.error) {
        throw *result.error;
    }
}

QList<CloudRecordID> mediaRecordIDs(const VistrelMediaModel& model)
{
    QList<CloudRecordID> ids;
    for (const std::optional<CloudReference>& reference :
         {model.asset(), model.thumbnail(), model.largeThumbnail(), model.preview(), model.largePreview()}) {
        if (reference) {
            ids << reference->recordID;
        }
    }
    return ids;
}

bool isServerRecordChanged(const CloudError& error)
{
    return error.errorCode() == CloudError::Code::serverRecordChanged;
}

} // namespace

QStringList ModerationService::normalizeTags(const QStringList& tags,
                                             const std::optional<QString>& categoryIdentifier)
{
    UniqueTexts unique;
    for (const QString& tag : tags) {
        const QString collapsed = collapse(tag);
        if (!collapsed.isEmpty())
            unique.append(collapsed);
    }
    const bool isAnime =
        unique.contains(QStringLiteral("anime")) || unique.contains(combinedAnimeGirl) ||
        (categoryIdentifier && equivalenceKey(collapse(*categoryIdentifier)) == QLatin1String("anime"));
    const bool showsGirl = unique.contains(QStringLiteral("girl")) || unique.contains(combinedAnimeGirl);
    if (!isAnime || !showsGirl)
        return unique.texts;

    QStringList result;
    for (const QString& tag : unique.texts) {
        if (!isAnimeGirlTag(tag))
            result << tag;
        else if (!result.contains(combinedAnimeGirl))
            result << combinedAnimeGirl;
    }
    return result;
}

QStringList ModerationService::extractKeywords(const QString& title, const QStringList& tags,
                                               const std::optional<QString>& categoryIdentifier)
{
    QStringList terms{title};
    terms << splitAtWhitespace(title);
    if (categoryIdentifier)
        terms << *categoryIdentifier;
    else
        AppLogger::warning(QStringLiteral("Extracting keywords, but category identifier was missing"));
    for (const QString& tag : tags)
        terms << tag << splitAtWhitespace(tag);

    UniqueTexts keywords;
    for (const QString& term : std::as_const(terms)) {
        const QString lowered = term.toLower();
        if (VistrelMetadataRules::characterCount(lowered) < 2 || isStopWord(lowered))
            continue;
        keywords.append(lowered);
        keywords.append(cleaned(lowered));
    }
    return keywords.texts;
}

ModerationService& ModerationService::shared()
{
    static ModerationService* service =
        new ModerationService(CloudKitManager::shared(), AdminReviewMediaCache::shared());
    return *service;
}

ModerationService::ModerationService(CloudKitManager& manager, AdminReviewMediaCache& cache, QObject* parent)
    : QObject(parent), manager_(manager), cache_(cache)
{
}

void ModerationService::setLoading(bool loading)
{
    if (isLoading_ != loading) {
        isLoading_ = loading;
        emit isLoadingChanged(loading);
    }
}

void ModerationService::requireAccount() const
{
    if (!manager_.isAvailable()) {
        throw CloudKitError(CloudKitError::Case::accountNotAvailable);
    }
}

// Listings

QCoro::Task<QList<SubmissionRecord>> ModerationService::fetchPendingSubmissions()
{
    auto fetching = fetchSubmissions(SubmissionStatus::pending, std::nullopt);
    co_return co_await fetching;
}

QCoro::Task<QList<SubmissionRecord>>
ModerationService::fetchSubmissions(SubmissionStatus status, const std::optional<QDateTime>& modifiedAfter)
{
    const std::optional<QDateTime> after = modifiedAfter;
    const LoadingScope loading([this](bool on) { setLoading(on); });
    requireAccount();
    QList<CloudPredicate> clauses{CloudPredicate::equal(QStringLiteral("status"), CloudValue(toRaw(status)))};
    if (after) {
        clauses << CloudPredicate::compare(QStringLiteral("modificationDate"),
                                           CloudPredicate::Operator::greater, CloudValue(*after));
    }
    const CloudQuery query{SubmissionRecord::recordType(),
                           clauses.size() == 1 ? clauses.first() : CloudPredicate::all(clauses),
                           {CloudSortDescriptor{QStringLiteral("modificationDate"), false}}};
    QList<SubmissionRecord> submissions;
    try {
        std::optional<CloudQueryCursor> cursor;
        do {
            auto paging = AsyncRecordBatch::page(manager_.database(), query, cursor, std::nullopt,
                                                 CloudDatabase::maximumResults);
            const CloudQueryPage page = co_await paging;
            for (const CloudRecordResult& result : page.matchResults) {
                if (const CloudRecord* record = std::get_if<CloudRecord>(&result.result)) {
                    submissions << SubmissionRecord(*record);
                } else {
                    StandardOutput::print(QStringLiteral("Error fetching record: ") +
                                          std::get<CloudError>(result.result).description());
                }
            }
            cursor = page.cursor;
        } while (cursor);
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
    co_return submissions;
}

QCoro::Task<QList<SubmissionRecord>> ModerationService::fetchAllSubmissions()
{
    const LoadingScope loading([this](bool on) { setLoading(on); });
    requireAccount();
    QList<SubmissionRecord> submissions;
    try {
        auto fetching = AsyncRecordBatch::processAllRecords(
            manager_.database(), SubmissionRecord::recordType(), std::nullopt, std::nullopt,
            CloudDatabase::maximumResults, [&submissions](const CloudRecord& record) {
                if (record.recordType() == SubmissionRecord::recordType()) {
                    submissions << SubmissionRecord(record);
                }
            });
        co_await fetching;
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
    co_return submissions;
}

// Approval

QCoro::Task<SubmissionRecord> ModerationService::fetchSubmission(const QString& id)
{
    const CloudRecordID recordID{id};
    auto fetching = manager_.database().fetch(recordID);
    const CloudRecord record = co_await fetching;
    // Any other record of that name is no submission to moderate.
    if (record.recordType() != SubmissionRecord::recordType()) {
        throw CloudKitError(CloudKitError::Case::recordNotFound);
    }
    co_return SubmissionRecord(record);
}

QCoro::Task<VistrelRecord> ModerationService::approveSubmission(const QString& id,
                                                                const std::optional<QString>& motionLevel,
                                                                const std::optional<qint64>& qualityScore)
{
    const QString submissionName = id;
    const std::optional<QString> motion = motionLevel;
    const std::optional<qint64> score = qualityScore;
    const LoadingScope loading([this](bool on) { setLoading(on); });
    if (motion && !fromRaw<MotionLevel>(*motion)) {
        throw CloudKitError::unknownError(SimpleError(
            QStringLiteral("“%1” is not a motion level: give static, slow, medium or dynamic").arg(*motion)));
    }
    if (score && *score < 0) {
        throw CloudKitError::unknownError(
            SimpleError(QStringLiteral("A quality score is 0 or more, not %1").arg(*score)));
    }
    AppLogger::info(QStringLiteral("Approving submission..."));
    requireAccount();
    try {
        auto fetchingSubmission = fetchSubmission(submissionName);
        SubmissionRecord submission = co_await fetchingSubmission;
        if (submission.status() == toRaw(SubmissionStatus::cancelled)) {
            throw SimpleError(QStringLiteral("Submission was cancelled by its author"));
        }

        auto lookingUp = fetchVistrelRecord(submission.recordID());
        std::optional<VistrelRecord> existing = co_await lookingUp;
        if (existing) {
            AppLogger::info(QStringLiteral("Found existing vistrel for submission, updating it"));
        } else if (const std::optional<CloudReference> linked = submission.vistrel()) {
            AppLogger::info(QStringLiteral("Submission references existing vistrel %1, updating it")
                                .arg(linked->recordID.recordName));
            auto fetchingLinked = manager_.database().fetch(linked->recordID);
            const CloudRecord linkedRecord = co_await fetchingLinked;
            existing = VistrelRecord(linkedRecord);
        } else {
            AppLogger::info(QStringLiteral("Creating new vistrel"));
            existing = VistrelRecord(CloudRecord(VistrelRecord::recordType()));
        }
        VistrelRecord vistrel = *existing;

        vistrel.setAppVersion(submission.appVersion());
        vistrel.setVersion(submission.version());
        vistrel.setAsset(submission.asset());
        vistrel.setAuthor(submission.author());
        vistrel.setBitrate(submission.bitrate());
        vistrel.setCategoryIdentifier(submission.categoryIdentifier());
        if (!submission.categoryIdentifier()) {
            const std::optional<CloudReference> category =
                submission.record().get<CloudReference>(QStringLiteral("category"));
            auto loadingCategories = loadCategoriesIfNeeded();
            co_await loadingCategories;
            const auto known = std::find_if(categories_.cbegin(), categories_.cend(), [&](const auto& one) {
                return category && one.recordID() == category->recordID;
            });
            if (known == categories_.cend()) {
                throw SimpleError(QStringLiteral("Missing category"));
            }
            vistrel.setCategoryIdentifier(known->identifier());
        }
        vistrel.setChecksum(submission.checksum());
        vistrel.setSourceChecksum(submission.sourceChecksum());
        vistrel.setContentRating(submission.contentRating());
        vistrel.setDetails(submission.details());
        vistrel.setDuration(submission.duration());
        vistrel.setFileSize(submission.fileSize());
        const qint64 width = submission.width();
        const qint64 height = submission.height();
        vistrel.setWidth(width);
        vistrel.setHeight(height);
        const std::optional<VistrelResolution> tier = resolutionForSize(width, height);
        vistrel.setResolutionTier(tier ? std::optional<QString>(toRaw(*tier)) : std::nullopt);
        if (width > 0 && height > 0) {
            vistrel.setAspectRatio(std::round(double(width) / double(height) * 1000.0) / 1000.0);
        }
        const std::optional<QString> categoryIdentifier = vistrel.categoryIdentifier();
        const QStringList tags = normalizeTags(submission.tags(), categoryIdentifier);
        vistrel.setTags(tags);
        vistrel.setThumbnail(submission.thumbnail());
        vistrel.setLargeThumbnail(submission.largeThumbnail());
        vistrel.setPreview(submission.preview());
        vistrel.setLargePreview(submission.largePreview());
        vistrel.setTitle(submission.title());
        vistrel.setType(submission.type());
        vistrel.setThumbnailTimestamp(submission.thumbnailTimestamp());
        vistrel.setLinkURL(submission.linkURL());
        vistrel.setLinkTitle(submission.linkTitle());
        vistrel.setMotionLevel(motion);
        vistrel.setQualityScore(score);
        vistrel.setSubmission(referenceTo(submission.recordID()));
        vistrel.setKeywords(extractKeywords(submission.title(), tags, categoryIdentifier));
        const bool hadNoColors = vistrel.colors().isEmpty();

        submission.setVistrel(referenceTo(vistrel.recordID()));
        submission.setStatus(toRaw(SubmissionStatus::approved));

        auto writing = manager_.database().modify({vistrel.record(), submission.record()}, {},
                                                  CloudSavePolicy::ifServerRecordUnchanged, true);
        const CloudModifyResult written = co_await writing;
        throwIfFailed(written);

        if (const std::optional<CloudReference> author = submission.author()) {
            enqueueSubmissionCountUpdate(author->recordID);
        }
        if (const std::optional<CloudReference> thumbnail = submission.thumbnail();
            hadNoColors && thumbnail) {
            enqueueVistrelColorUpdate(vistrel.recordID(), *thumbnail);
        }
        AppLogger::info(QStringLiteral("Submission approved."));
        for (const CloudRecordResult& saved : written.saveResults) {
            if (saved.recordID == vistrel.recordID()) {
                if (const CloudRecord* record = std::get_if<CloudRecord>(&saved.result)) {
                    co_return VistrelRecord(*record);
                }
            }
        }
        co_return vistrel;
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
}

// Taking back, rejecting, deleting

QCoro::Task<std::optional<CloudRecordID>>
ModerationService::publishedRecordID(const SubmissionRecord& submission)
{
    const SubmissionRecord record = submission;
    if (const std::optional<CloudReference> linked = record.vistrel()) {
        co_return linked->recordID;
    }
    auto lookingUp = fetchVistrelRecord(record.recordID());
    const std::optional<VistrelRecord> found = co_await lookingUp;
    co_return found ? std::optional<CloudRecordID>(found->recordID()) : std::nullopt;
}

QCoro::Task<> ModerationService::unapproveSubmission(const QString& id)
{
    const QString submissionName = id;
    const LoadingScope loading([this](bool on) { setLoading(on); });
    requireAccount();
    try {
        auto fetching = fetchSubmission(submissionName);
        SubmissionRecord submission = co_await fetching;
        auto finding = publishedRecordID(submission);
        const std::optional<CloudRecordID> published = co_await finding;
        submission.setStatus(toRaw(SubmissionStatus::pending));
        submission.setRejectionReason(std::nullopt);
        submission.setVistrel(std::nullopt);
        QList<CloudRecordID> deletes;
        if (published) {
            deletes << *published;
        }
        auto writing = manager_.database().modify({submission.record()}, deletes);
        const CloudModifyResult written = co_await writing;
        throwIfFailed(written);
        if (const std::optional<CloudReference> author = submission.author()) {
            enqueueSubmissionCountUpdate(author->recordID);
        }
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
}

QCoro::Task<ModerationService::RejectionOutcome> ModerationService::rejectSubmission(const QString& id,
                                                                                     RejectionReason reason)
{
    const QList<Rejection> one{{id, reason}};
    auto rejecting = rejectSubmissions(one);
    co_return co_await rejecting;
}

QCoro::Task<ModerationService::RejectionOutcome>
ModerationService::rejectSubmissions(const QList<Rejection>& rejections)
{
    const QList<Rejection> asked = rejections;
    RejectionOutcome outcome;
    if (asked.isEmpty()) {
        co_return outcome;
    }
    const LoadingScope loading([this](bool on) { setLoading(on); });
    requireAccount();
    // A submission with its own Vistrel deletion, so one write never splits the pair.
    struct Change {
        SubmissionRecord submission;
        std::optional<CloudRecordID> published;
    };
    QList<Change> changes;
    try {
        QList<CloudRecordID> ids;
        for (const Rejection& rejection : asked) {
            ids << CloudRecordID{rejection.id};
        }
        auto fetching = manager_.database().fetch(ids);
        const QList<CloudRecordResult> results = co_await fetching;
        QHash<CloudRecordID, CloudResult<CloudRecord>> byID;
        for (const CloudRecordResult& result : results) {
            byID.insert(result.recordID, result.result);
        }
        QSet<QString> seen;
        for (const Rejection& rejection : asked) {
            if (seen.contains(rejection.id)) {
                continue;
            }
            seen.insert(rejection.id);
            const auto found = byID.constFind(CloudRecordID{rejection.id});
            if (found == byID.constEnd()) {
                outcome.failed << std::pair(
                    rejection.id, CloudKitError(CloudKitError::Case::recordNotFound).localizedDescription());
                continue;
            }
            if (const CloudError* error = std::get_if<CloudError>(&*found)) {
                outcome.failed << std::pair(rejection.id, CloudKitError::from(*error).localizedDescription());
                continue;
            }
            const CloudRecord& record = std::get<CloudRecord>(*found);
            if (record.recordType() != SubmissionRecord::recordType()) {
                outcome.failed << std::pair(
                    rejection.id, CloudKitError(CloudKitError::Case::recordNotFound).localizedDescription());
                continue;
            }
            Change change{SubmissionRecord(record), std::nullopt};
            if (change.submission.status() == toRaw(SubmissionStatus::approved)) {
                auto finding = publishedRecordID(change.submission);
                change.published = co_await finding;
                if (change.published) {
                    change.submission.setVistrel(std::nullopt);
                }
            }
            change.submission.setStatus(toRaw(SubmissionStatus::rejected));
            change.submission.setRejectionReason(toRaw(rejection.reason));
            changes << change;
        }
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }

    QList<CloudRecordID> authors;
    for (qsizetype start = 0; start < changes.size(); start += rejectionWriteSize) {
        const QList<Change> piece = changes.mid(start, rejectionWriteSize);
        QList<CloudRecord> saves;
        QList<CloudRecordID> deletes;
        for (const Change& change : piece) {
            saves << change.submission.record();
            if (change.published) {
                deletes << *change.published;
            }
        }
        try {
            auto writing = manager_.database().modify(saves, deletes);
            const CloudModifyResult written = co_await writing;
            throwIfFailed(written);
        } catch (const std::exception& error) {
            // The writes before stay done; this one and the rest are reported, none half-written.
            const QString reason = CloudKitError::from(error).localizedDescription();
            for (const Change& change : changes.mid(start)) {
                outcome.failed << std::pair(change.submission.recordID().recordName, reason);
            }
            break;
        }
        for (const Change& change : piece) {
            outcome.rejected << change.submission.recordID().recordName;
            const std::optional<CloudReference> author = change.submission.author();
            if (author && !authors.contains(author->recordID)) {
                authors << author->recordID;
            }
        }
    }
    for (const CloudRecordID& author : authors) {
        enqueueSubmissionCountUpdate(author);
    }
    co_return outcome;
}

QCoro::Task<> ModerationService::deleteSubmission(const QString& id, bool deleteVistrel)
{
    const QString submissionName = id;
    const bool withVistrel = deleteVistrel;
    const LoadingScope loading([this](bool on) { setLoading(on); });
    requireAccount();
    try {
        auto fetching = fetchSubmission(submissionName);
        const SubmissionRecord submission = co_await fetching;
        const std::optional<CloudReference> author = submission.author();
        const std::optional<CloudReference> linked = submission.vistrel();
        std::optional<CloudRecordID> deletedVistrel;
        if (withVistrel && linked) {
            deletedVistrel = linked->recordID;
        }

        // Media that a published record which stays still shows are kept.
        QList<CloudRecordID> staying;
        if (linked && !deletedVistrel) {
            staying << linked->recordID;
        }
        auto lookingUp = fetchVistrelRecord(submission.recordID());
        const std::optional<VistrelRecord> found = co_await lookingUp;
        if (found && found->recordID() != deletedVistrel && !staying.contains(found->recordID())) {
            staying << found->recordID();
        }
        QSet<CloudRecordID> kept;
        if (!staying.isEmpty()) {
            auto fetchingStaying = manager_.database().fetch(staying);
            const QList<CloudRecordResult> stayingRecords = co_await fetchingStaying;
            for (const CloudRecordResult& result : stayingRecords) {
                if (const CloudRecord* record = std::get_if<CloudRecord>(&result.result)) {
                    for (const CloudRecordID& media : mediaRecordIDs(VistrelRecord(*record))) {
                        kept.insert(media);
                    }
                }
            }
        }

        QList<CloudRecordID> deletes{submission.recordID()};
        for (const CloudRecordID& media : mediaRecordIDs(submission)) {
            if (!kept.contains(media) && !deletes.contains(media)) {
                deletes << media;
            }
        }
        if (deletedVistrel) {
            deletes << *deletedVistrel;
        }
        auto writing = manager_.database().modify({}, deletes);
        const CloudModifyResult written = co_await writing;
        throwIfFailed(written);
        if (author) {
            enqueueSubmissionCountUpdate(author->recordID);
        }
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
}

// Author counts and look-ups

void ModerationService::enqueueSubmissionCountUpdate(const CloudRecordID& author)
{
    pendingSubmissionCountAuthorIDs_.insert(author);
    if (!countDrainRunning_) {
        countDrainRunning_ = true;
        // Started on the next turn, so authors queued before it begins are counted once.
        QTimer::singleShot(0, this, [this] { drainSubmissionCounts(); });
    }
}

QCoro::Task<> ModerationService::drainSubmissionCounts()
{
    for (;;) {
        // A recount begun while a moderation operation runs may read the records before its write and
        // find the author queued again; one begun after the operations covers everyone queued so far.
        while (isLoading_) {
            auto pause = QCoro::sleepFor(std::chrono::milliseconds(10));
            co_await pause;
        }
        if (pendingSubmissionCountAuthorIDs_.isEmpty()) {
            break;
        }
        const CloudRecordID author = *pendingSubmissionCountAuthorIDs_.cbegin();
        pendingSubmissionCountAuthorIDs_.remove(author);
        auto updating = updateSubmissionCount(author);
        co_await updating;
    }
    countDrainRunning_ = false;
}

QCoro::Task<> ModerationService::waitForBackgroundWork()
{
    while (hasBackgroundWork()) {
        auto turn = QCoro::sleepFor(std::chrono::milliseconds(20));
        co_await turn;
    }
}

QCoro::Task<> ModerationService::updateSubmissionCount(const CloudRecordID& author)
{
    const CloudRecordID authorID = author;
    try {
        const CloudQuery query{
            SubmissionRecord::recordType(),
            CloudPredicate::all(
                {CloudPredicate::equal(QStringLiteral("author"), CloudValue(referenceTo(authorID))),
                 CloudPredicate::equal(QStringLiteral("status"),
                                       CloudValue(toRaw(SubmissionStatus::approved)))}),
            {}};
        qint64 total = 0;
        std::optional<CloudQueryCursor> cursor;
        do {
            auto paging = AsyncRecordBatch::page(manager_.database(), query, cursor,
                                                 QStringList{QStringLiteral("vistrel")}, countPageSize);
            const CloudQueryPage page = co_await paging;
            for (const CloudRecordResult& result : page.matchResults) {
                const CloudRecord* record = std::get_if<CloudRecord>(&result.result);
                if (record && SubmissionRecord(*record).vistrel()) {
                    ++total;
                }
            }
            cursor = page.cursor;
        } while (cursor);

        // A profile changed since it was read is read again, a few times.
        for (int attempt = 1;; ++attempt) {
            auto fetching = manager_.database().fetch(UserProfileRecord::recordID(authorID));
            const CloudRecord fetched = co_await fetching;
            UserProfileRecord profile(fetched);
            const qint64 old = profile.submissionCount();
            profile.setSubmissionCount(total);
            try {
                auto saving = manager_.database().save(profile.record());
                co_await saving;
            } catch (const CloudError& error) {
                if (isServerRecordChanged(error) && attempt < profileSaveAttempts) {
                    continue;
                }
                throw;
            }
            if (old != total) {
                AppLogger::info(
                    QStringLiteral("Updated submission count for user: %1 → %2").arg(old).arg(total));
            }
            emit submissionCountFinished(authorID.recordName, total, QString());
            break;
        }
    } catch (const std::exception& error) {
        AppLogger::warning(QStringLiteral("Failed to update submission count: ") + errorText(error));
        emit submissionCountFinished(authorID.recordName, 0, errorText(error));
    }
}

QCoro::Task<> ModerationService::loadCategoriesIfNeeded()
{
    if (!categories_.isEmpty()) {
        co_return;
    }
    QList<CategoryRecord> loaded;
    try {
        auto fetching = AsyncRecordBatch::processAllRecords(
            manager_.database(), CategoryRecord::recordType(), std::nullopt, std::nullopt,
            CloudDatabase::maximumResults, [&loaded](const CloudRecord& record) {
                if (record.recordType() == CategoryRecord::recordType()) {
                    loaded << CategoryRecord(record);
                }
            });
        co_await fetching;
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
    categories_ = loaded;
}

QCoro::Task<std::optional<VistrelRecord>>
ModerationService::fetchVistrelRecord(const CloudRecordID& submission)
{
    const CloudQuery query{
        VistrelRecord::recordType(),
        CloudPredicate::equal(QStringLiteral("submission"), CloudValue(referenceTo(submission))),
        {}};
    auto querying = manager_.database().query(query, std::nullopt, CloudDatabase::maximumResults);
    const CloudQueryPage page = co_await querying;
    if (page.matchResults.isEmpty()) {
        co_return std::nullopt;
    }
    const CloudResult<CloudRecord>& first = page.matchResults.first().result;
    if (const CloudError* error = std::get_if<CloudError>(&first)) {
        throw *error;
    }
    co_return VistrelRecord(std::get<CloudRecord>(first));
}

// Dominant colours

void ModerationService::enqueueVistrelColorUpdate(const CloudRecordID& vistrelID,
                                                  const CloudReference& thumbnailRef)
{
    if (pendingVistrelColorUpdateIDs_.contains(vistrelID)) {
        return;
    }
    pendingVistrelColorUpdateIDs_.insert(vistrelID);
    pendingVistrelColorUpdates_.append({vistrelID, thumbnailRef});
    if (!colorDrainRunning_) {
        colorDrainRunning_ = true;
        QTimer::singleShot(0, this, [this] { drainVistrelColors(); });
    }
}

QCoro::Task<> ModerationService::drainVistrelColors()
{
    while (!pendingVistrelColorUpdates_.isEmpty()) {
        const PendingVistrelColorUpdate next = pendingVistrelColorUpdates_.takeFirst();
        pendingVistrelColorUpdateIDs_.remove(next.vistrelID);
        auto updating = updateVistrelColorsIfNeeded(next.vistrelID, next.thumbnailRef);
        co_await updating;
    }
    colorDrainRunning_ = false;
}

QCoro::Task<> ModerationService::updateVistrelColorsIfNeeded(const CloudRecordID& vistrelID,
                                                             const CloudReference& thumbnailRef)
{
    const CloudRecordID id = vistrelID;
    const CloudReference thumbnail = thumbnailRef;
    try {
        auto computing = dominantColorNames(thumbnail);
        const std::optional<QStringList> names = co_await computing;
        QStringList written;
        if (names) {
            auto fetching = manager_.database().fetch(id);
            const CloudRecord fetched = co_await fetching;
            VistrelRecord vistrel(fetched);
            if (vistrel.colors().isEmpty()) {
                vistrel.setColors(*names);
                auto saving = manager_.database().save(vistrel.record());
                co_await saving;
                written = *names;
            }
        }
        emit vistrelColorsFinished(id.recordName, written, QString());
    } catch (const std::exception& error) {
        const QString description = errorText(error);
        AppLogger::error(QStringLiteral("Failed to update vistrel colors: ") + description);
        emit vistrelColorsFinished(id.recordName, {}, description);
    }
}

AdminReviewMediaCache::Fetch ModerationService::assetDownload(const CloudRecordID& recordID,
                                                              const QString& field,
                                                              const FractionProgress& onProgress)
{
    auto folder = std::make_shared<QTemporaryDir>();
    return [this, recordID, field, onProgress, folder]() -> QCoro::Task<QString> {
        const CloudRecordID id = recordID;
        const QString key = field;
        const FractionProgress progress = onProgress;
        const std::shared_ptr<QTemporaryDir> into = folder;
        if (!into->isValid()) {
            throw FileError(FileError::Operation::create, into->path(), into->errorString());
        }
        CloudAssetDelivery delivery = CloudAssetDelivery::into(into->path());
        if (progress) {
            // The copy's fractions, each in a new turn of the main thread; its arrival reports 1.
            delivery.onCopied = [this, progress](qint64 copied, qint64 size) {
                if (copied < size) {
                    QMetaObject::invokeMethod(
                        this, [progress, fraction = double(copied) / double(size)] { progress(fraction); },
                        Qt::QueuedConnection);
                }
            };
        }
        auto fetching =
            manager_.database().fetch(QList<CloudRecordID>{id}, QStringList{key}, std::move(delivery));
        const QList<CloudRecordResult> results = co_await fetching;
        for (const CloudRecordResult& result : results) {
            if (result.recordID != id) {
                continue;
            }
            if (const CloudError* error = std::get_if<CloudError>(&result.result)) {
                throw *error;
            }
            const std::optional<CloudAsset> asset = std::get<CloudRecord>(result.result).get<CloudAsset>(key);
            if (asset && !asset->fileURL.isEmpty()) {
                if (progress) {
                    progress(1.0);
                }
                const QUrl url(asset->fileURL);
                co_return url.isLocalFile() ? url.toLocalFile() : asset->fileURL;
            }
        }
        throw CloudKitError(CloudKitError::Case::invalidAsset);
    };
}

QCoro::Task<QString> ModerationService::thumbnailFile(const CloudReference& thumbnail)
{
    const CloudRecordID id = thumbnail.recordID;
    auto getting = cache_.fileURL(id, AdminReviewMediaCache::AssetKind::thumbnail, QStringLiteral("img"),
                                  assetDownload(id, QStringLiteral("image"), {}));
    co_return co_await getting;
}

QCoro::Task<QByteArray> ModerationService::thumbnailImageData(const CloudReference& thumbnail)
{
    const CloudReference reference = thumbnail;
    requireAccount();
    try {
        auto getting = thumbnailFile(reference);
        const QString path = co_await getting;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            throw FileError(FileError::Operation::read, path, file.errorString());
        }
        if (file.size() > maximumThumbnailBytes) {
            throw FileError(
                FileError::Operation::read, path,
                QStringLiteral("the picture is larger than %1 MiB").arg(maximumThumbnailBytes >> 20));
        }
        co_return file.readAll();
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
}

QCoro::Task<QString> ModerationService::previewVideoURL(const CloudReference& asset,
                                                        const FractionProgress& onProgress)
{
    const CloudRecordID id = asset.recordID;
    requireAccount();
    auto getting = cache_.fileURL(id, AdminReviewMediaCache::AssetKind::preview, QStringLiteral("mov"),
                                  assetDownload(id, QStringLiteral("resource"), onProgress));
    co_return co_await getting;
}

QCoro::Task<QString> ModerationService::submissionVideoURL(const SubmissionRecord& submission,
                                                           const FractionProgress& onProgress)
{
    const SubmissionRecord record = submission;
    const std::optional<CloudReference> asset = record.asset();
    if (!asset) {
        throw CloudKitError(CloudKitError::Case::invalidAsset);
    }
    try {
        requireAccount();
        const CloudRecordID assetID = asset->recordID;
        auto downloading =
            cache_.fileURL(assetID, AdminReviewMediaCache::AssetKind::submissionVideo, QStringLiteral("mov"),
                           assetDownload(assetID, QStringLiteral("resource"), onProgress));
        const QString stored = co_await downloading;
        if (!VideoEncryption::isScrambled(record.appVersion())) {
            co_return stored;
        }
        const QString checksum = record.checksum();
        if (checksum.isEmpty()) {
            throw CloudKitError(CloudKitError::Case::invalidAsset);
        }
        auto unscrambling = cache_.fileURL(
            AdminReviewMediaCache::cacheKey(assetID) + QLatin1Char('-') + checksum,
            AdminReviewMediaCache::AssetKind::decryptedSubmissionVideo, QStringLiteral("mov"),
            AdminReviewMediaCache::Writer([stored, checksum](const QString& path) -> QCoro::Task<> {
                const QString destination = path;
                auto decrypting = inBackground([stored, destination, checksum] {
                    VideoEncryption::decryptFile(stored, destination, checksum);
                });
                co_await decrypting;
            }));
        co_return co_await unscrambling;
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
}

QCoro::Task<QString> ModerationService::exportSubmissionVideo(const SubmissionRecord& submission,
                                                              const FractionProgress& onProgress)
{
    const SubmissionRecord record = submission;
    auto getting = submissionVideoURL(record, onProgress);
    const QString video = co_await getting;
    const QString name = record.recordID().recordName + QStringLiteral(".mov");
    auto copying =
        inBackground([video, name] { return AdminReviewMediaCache::makeTemporaryCopy(video, name); });
    co_return co_await copying;
}

QCoro::Task<CloudRecordID> ModerationService::saveMedia(const QString& recordType, const QString& field,
                                                        const QString& file)
{
    const QString type = recordType;
    const QString key = field;
    const QString path = file;
    requireAccount();
    try {
        CloudRecord record(type);
        record.setValue(key, CloudAsset::fromLocalFile(path));
        auto writing = manager_.database().modify({record}, {});
        const CloudModifyResult written = co_await writing;
        throwIfFailed(written);
        co_return record.recordID();
    } catch (const std::exception& error) {
        throw CloudKitError::from(error);
    }
}

QCoro::Task<CloudRecordID> ModerationService::saveVideo(const QString& file)
{
    auto saving = saveMedia(QStringLiteral("Video"), QStringLiteral("file"), file);
    co_return co_await saving;
}

QCoro::Task<CloudRecordID> ModerationService::saveThumbnail(const QString& file)
{
    auto saving = saveMedia(QStringLiteral("Thumbnail"), QStringLiteral("image"), file);
    co_return co_await saving;
}

QCoro::Task<std::optional<QStringList>> ModerationService::dominantColorNames(const CloudReference& thumbnail)
{
    const CloudReference reference = thumbnail;
    auto reading = thumbnailImageData(reference);
    const QByteArray bytes = co_await reading;
    const DominantColorExtractor extractor(DominantColorExtractor::Configuration(3, 200.0, 0.15, 20));
    const std::optional<QImage> image = ThumbnailImageDecoder::decode(bytes);
    if (!image) {
        co_return std::nullopt;
    }
    auto naming = extractor.colorNames(*image);
    const QStringList names = co_await naming;
    if (names.isEmpty()) {
        co_return std::nullopt;
    }
    co_return names;
}

QCoro::Task<std::optional<VistrelRecord>> ModerationService::colorUpdateFor(const CloudRecordID& vistrelID,
                                                                            bool forceOverwrite)
{
    const CloudRecordID id = vistrelID;
    const bool force = forceOverwrite;
    try {
        auto fetching = manager_.database().fetch(id);
        const CloudRecord fetched = co_await fetching;
        VistrelRecord vistrel(fetched);
        if (!force && !vistrel.colors().isEmpty()) {
            co_return std::nullopt;
        }
        const std::optional<CloudReference> thumbnail = vistrel.thumbnail();
        if (!thumbnail) {
            co_return std::nullopt;
        }
        auto computing = dominantColorNames(*thumbnail);
        const std::optional<QStringList> names = co_await computing;
        if (!names) {
            co_return std::nullopt;
        }
        vistrel.setColors(*names);
        co_return vistrel;
    } catch (const std::exception& error) {
        AppLogger::error(QStringLiteral("Failed to calculate colors for vistrel %1: %2")
                             .arg(id.recordName, defaultDescription(error)));
        co_return std::nullopt;
    }
}

QCoro::Task<> ModerationService::colorWorker(const QList<CloudRecordID>* batch, qsizetype* next,
                                             bool forceOverwrite,
                                             QList<std::optional<VistrelRecord>>* outcomes)
{
    while (*next < batch->size()) {
        const CloudRecordID id = batch->at((*next)++);
        auto computing = colorUpdateFor(id, forceOverwrite);
        const std::optional<VistrelRecord> outcome = co_await computing;
        outcomes->append(outcome);
    }
}

QCoro::Task<int> ModerationService::calculateDominantColors(const QList<CloudRecordID>& vistrelIDs,
                                                            bool forceOverwrite, const Progress& onProgress)
{
    const QList<CloudRecordID> ids = vistrelIDs;
    const bool force = forceOverwrite;
    const Progress progress = onProgress;
    requireAccount();
    const qsizetype batches = (ids.size() + colorBatchSize - 1) / colorBatchSize;
    int total = 0;
    for (qsizetype k = 1; k <= batches; ++k) {
        CancellationToken::check(token_);
        if (progress) {
            progress(QStringLiteral("Processing batch %1 of %2...").arg(k).arg(batches));
        }
        const QList<CloudRecordID> batch = ids.mid((k - 1) * colorBatchSize, colorBatchSize);
        QList<CloudRecord> updated;
        // At most colorsInFlight records at once, each worker taking the next; outcomes in finish order.
        qsizetype next = 0;
        QList<std::optional<VistrelRecord>> outcomes;
        std::vector<QCoro::Task<>> workers;
        for (int i = 0; i < colorsInFlight; ++i) {
            workers.push_back(colorWorker(&batch, &next, force, &outcomes));
        }
        for (QCoro::Task<>& worker : workers) {
            co_await worker;
        }
        for (const std::optional<VistrelRecord>& outcome : std::as_const(outcomes)) {
            if (outcome) {
                updated << outcome->record();
            }
        }
        if (updated.isEmpty()) {
            continue;
        }
        try {
            auto writing = manager_.database().modify(updated, {}, CloudSavePolicy::changedKeys, true);
            const CloudModifyResult written = co_await writing;
            throwIfFailed(written);
            total += int(updated.size());
            if (progress) {
                progress(QStringLiteral("Saved %1 vistrels in batch %2").arg(updated.size()).arg(k));
            }
        } catch (const std::exception& error) {
            AppLogger::error(
                QStringLiteral("Failed to save batch %1: %2").arg(k).arg(defaultDescription(error)));
        }
    }
    co_return total;
}
