#include "CreateFeedbackModel.h"

#include "AlertPresenter.h"
#include "AppLogger.h"
#include "ByteCountFormatter.h"
#include "FeedbackAttachmentError.h"
#include "FeedbackManager.h"
#include "FeedbackReviewText.h"
#include "FeedbackRowsModel.h"
#include "FeedbackText.h"

#include <QCoroFuture>
#include <QSet>
#include <QtConcurrent>

namespace {

void showWarning(const QString& title, const QString& message)
{
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.messageText = title;
    alert.informativeText = message;
    alert.buttons = {QStringLiteral("OK")};
    QCoro::connect(AlertPresenter::shared()->run(alert), AlertPresenter::shared(), [](int) {});
}

} // namespace

CreateFeedbackModel::CreateFeedbackModel(QObject* parent)
    : CreateFeedbackModel(FeedbackManager::shared(), showWarning, parent)
{
}

CreateFeedbackModel::CreateFeedbackModel(FeedbackManager& manager, AlertShower alerts, QObject* parent)
    : QObject(parent), manager_(&manager), alerts_(std::move(alerts)),
      rows_(new FeedbackRowsModel({"id", "filename", "sizeText"}, this))
{
}

CreateFeedbackModel::~CreateFeedbackModel()
{
    // A submission still out is abandoned with the sheet.
    cancellation_.cancel();
}

QString CreateFeedbackModel::formattedBytes(qint64 bytes)
{
    static const ByteCountFormatter formatter(ByteCountFormatter::CountStyle::file);
    return formatter.string(bytes);
}

void CreateFeedbackModel::emitValidationIfChanged(const std::function<void()>& change)
{
    const QString message = attachmentValidationMessage();
    const bool couldSubmit = canSubmit();
    change();
    if (message != attachmentValidationMessage() || couldSubmit != canSubmit()) {
        emit validationChanged();
    }
}

void CreateFeedbackModel::setFeedbackType(FeedbackCategory type)
{
    if (type == feedbackType_) {
        return;
    }
    emitValidationIfChanged([&] { feedbackType_ = type; });
    emit feedbackTypeChanged();
}

void CreateFeedbackModel::setIsBug(bool bug)
{
    setFeedbackType(bug ? FeedbackCategory::bug : FeedbackCategory::feature);
}

QStringList CreateFeedbackModel::typeNames() const
{
    return {displayName(FeedbackCategory::feature), displayName(FeedbackCategory::bug)};
}

void CreateFeedbackModel::setTitle(const QString& title)
{
    emitValidationIfChanged([&] { title_ = FeedbackText::capped(title); });
    // Also when capped back to the same text, so the field drops what it took beyond the cap.
    emit titleChanged();
}

void CreateFeedbackModel::setDescriptionText(const QString& text)
{
    descriptionText_ = FeedbackText::capped(text);
    emit descriptionTextChanged();
}

void CreateFeedbackModel::setEmail(const QString& email)
{
    if (email != email_) {
        email_ = email;
        emit emailChanged();
    }
}

QString CreateFeedbackModel::titlePlaceholder() const
{
    return isBug() ? tr("What went wrong?") : tr("What's your idea?");
}

qint64 CreateFeedbackModel::totalAttachmentBytes() const
{
    qint64 total = 0;
    for (const SelectedFeedbackAttachment& attachment : selected_) {
        total += attachment.sizeBytes;
    }
    return total;
}

QString CreateFeedbackModel::attachmentValidationMessage() const
{
    if (!isBug()) {
        return {};
    }
    if (selected_.size() > maxAttachmentCount) {
        return QStringLiteral("Attach up to %1 files.").arg(maxAttachmentCount);
    }
    for (const SelectedFeedbackAttachment& attachment : selected_) {
        if (attachment.sizeBytes > maxAttachmentFileBytes) {
            return QStringLiteral("Files must be %1 or smaller.").arg(formattedBytes(maxAttachmentFileBytes));
        }
    }
    if (totalAttachmentBytes() > maxAttachmentTotalBytes) {
        return QStringLiteral("Attachments must be %1 total or less.")
            .arg(formattedBytes(maxAttachmentTotalBytes));
    }
    return {};
}

QString CreateFeedbackModel::maximumNote() const
{
    return canAddAttachments() ? QString() : tr("Maximum of %1 files reached.").arg(maxAttachmentCount);
}

void CreateFeedbackModel::setIncludeAutomatic(bool include)
{
    if (include != includeAutomatic_) {
        includeAutomatic_ = include;
        emit includeAutomaticChanged();
    }
}

bool CreateFeedbackModel::canSubmit() const
{
    return !FeedbackText::trimmedSpaces(title_).isEmpty() && !isSubmitting_ &&
           attachmentValidationMessage().isEmpty();
}

void CreateFeedbackModel::setSelected(const QList<SelectedFeedbackAttachment>& selected)
{
    emitValidationIfChanged([&] { selected_ = selected; });
    QList<QVariantMap> rows;
    for (const SelectedFeedbackAttachment& attachment : selected_) {
        rows.append({{"id", attachment.id.toString(QUuid::WithoutBraces)},
                     {"filename", attachment.filename},
                     {"sizeText", formattedBytes(attachment.sizeBytes)}});
    }
    rows_->setRows(rows);
    emit attachmentsChanged();
}

void CreateFeedbackModel::chooseAttachments(const QList<QUrl>& urls)
{
    QSet<QUrl> chosen;
    for (const SelectedFeedbackAttachment& attachment : selected_) {
        chosen.insert(attachment.url);
    }
    qint64 runningTotal = totalAttachmentBytes();
    QList<SelectedFeedbackAttachment> accepted;
    int tooLarge = 0;
    int overTotal = 0;
    int tooMany = 0;
    for (const QUrl& url : urls) {
        const std::optional<SelectedFeedbackAttachment> candidate = SelectedFeedbackAttachment::choose(url);
        if (!candidate || chosen.contains(candidate->url)) {
            continue;
        }
        chosen.insert(candidate->url);
        if (candidate->sizeBytes > maxAttachmentFileBytes) {
            ++tooLarge;
        } else if (runningTotal + candidate->sizeBytes > maxAttachmentTotalBytes) {
            ++overTotal;
        } else if (selected_.size() + accepted.size() >= maxAttachmentCount) {
            ++tooMany;
        } else {
            accepted.append(*candidate);
            runningTotal += candidate->sizeBytes;
        }
    }
    if (!accepted.isEmpty()) {
        setSelected(selected_ + accepted);
    }
    if (tooLarge > 0) {
        alerts_(
            tooLarge == 1 ? QStringLiteral("File Too Large") : QStringLiteral("Files Too Large"),
            QStringLiteral("Each file must be %1 or smaller.").arg(formattedBytes(maxAttachmentFileBytes)));
    } else if (overTotal > 0) {
        alerts_(QStringLiteral("Attachments Too Large"),
                QStringLiteral("Attached files must be %1 total or less.")
                    .arg(formattedBytes(maxAttachmentTotalBytes)));
    } else if (tooMany > 0) {
        alerts_(QStringLiteral("Too Many Files"),
                QStringLiteral("Attach up to %1 files.").arg(maxAttachmentCount));
    }
}

void CreateFeedbackModel::removeAttachment(const QString& id)
{
    QList<SelectedFeedbackAttachment> kept;
    for (const SelectedFeedbackAttachment& attachment : selected_) {
        if (attachment.id.toString(QUuid::WithoutBraces) != id) {
            kept.append(attachment);
        }
    }
    if (kept.size() != selected_.size()) {
        setSelected(kept);
    }
}

void CreateFeedbackModel::setSubmissionFlags(bool submitting, bool collecting,
                                             const std::optional<QString>& error)
{
    if (submitting == isSubmitting_ && collecting == isCollectingLogs_ && error == errorMessage_) {
        return;
    }
    emitValidationIfChanged([&] {
        isSubmitting_ = submitting;
        isCollectingLogs_ = collecting;
        errorMessage_ = error;
    });
    emit submissionChanged();
}

void CreateFeedbackModel::submit()
{
    const QString message = attachmentValidationMessage();
    if (!message.isEmpty()) {
        setSubmissionFlags(isSubmitting_, isCollectingLogs_, message);
        return;
    }
    if (isSubmitting_ || !manager_) {
        return;
    }
    setSubmissionFlags(true, false, std::nullopt);
    cancellation_ = CancellationToken();
    QCoro::connect(runSubmission(++generation_, AppLogger::Location::current()), this, [] {});
}

void CreateFeedbackModel::cancel()
{
    ++generation_;
    cancellation_.cancel();
    emit dismissRequested();
}

CreateFeedbackModel::Loaded
CreateFeedbackModel::loadSelectedAttachments(const QList<SelectedFeedbackAttachment>& selected)
{
    Loaded loaded;
    qint64 total = 0;
    try {
        for (const SelectedFeedbackAttachment& attachment : selected) {
            loaded.attachments.append(attachment.read(maxAttachmentFileBytes));
            total += loaded.attachments.last().size();
        }
    } catch (const std::exception& error) {
        loaded.error = AlertPresenter::message(error);
        loaded.attachments.clear();
        return loaded;
    }
    if (total > maxAttachmentTotalBytes) {
        loaded.error = QStringLiteral("Attachments must be %1 total or less.")
                           .arg(formattedBytes(maxAttachmentTotalBytes));
        loaded.attachments.clear();
    }
    return loaded;
}

QCoro::Task<QList<FeedbackUploadAttachment>> CreateFeedbackModel::collectAutomatic()
{
    const QPointer<FeedbackManager> manager = manager_;
    QList<FeedbackUploadAttachment> attachments;
    if (const std::optional<FeedbackUploadAttachment> log = co_await manager->collectLogAttachment()) {
        attachments.append(*log);
    }
    const QList<FeedbackUploadAttachment> automatic = co_await manager->collectAutomaticAttachments();
    attachments.append(automatic);
    co_return attachments;
}

QCoro::Task<void> CreateFeedbackModel::runSubmission(const quint64& generationArgument,
                                                     const AppLogger::Location& actionArgument)
{
    const quint64 generation = generationArgument;
    const AppLogger::Location action = actionArgument;
    const CancellationToken cancellation = cancellation_;
    const QPointer<CreateFeedbackModel> self(this);
    const QPointer<FeedbackManager> manager = manager_;
    const bool bug = isBug();
    QList<FeedbackUploadAttachment> attachments;
    if (bug) {
        const QList<SelectedFeedbackAttachment> selected = selected_;
        QFuture<Loaded> reading = QtConcurrent::run([selected] { return loadSelectedAttachments(selected); });
        const Loaded loaded = co_await reading;
        if (!self || generation != generation_) {
            co_return;
        }
        if (loaded.error) {
            AppLogger::error(FeedbackAttachmentError(*loaded.error), action);
            setSubmissionFlags(false, false, loaded.error);
            co_return;
        }
        attachments = loaded.attachments;
        if (includeAutomatic_) {
            setSubmissionFlags(true, true, std::nullopt);
            const QList<FeedbackUploadAttachment> automatic = co_await collectAutomatic();
            if (!self || generation != generation_) {
                co_return;
            }
            attachments.append(automatic);
            setSubmissionFlags(true, false, std::nullopt);
        }
    }
    const std::optional<QString> email =
        email_.isEmpty() ? std::nullopt : std::optional<QString>(FeedbackText::trimmedSpaces(email_));
    try {
        co_await manager->createFeedback(FeedbackText::trimmedSpaces(title_),
                                         FeedbackText::trimmedSpaces(descriptionText_), email, std::nullopt,
                                         feedbackType_, attachments, cancellation);
    } catch (const std::exception& error) {
        if (self && generation == generation_) {
            fail(error, action);
        }
        co_return;
    }
    if (!self || generation != generation_) {
        co_return;
    }
    emit created();
    if (self && generation == generation_) {
        emit dismissRequested();
    }
}

void CreateFeedbackModel::fail(const std::exception& error, const AppLogger::Location& action)
{
    AppLogger::error(error, action);
    setSubmissionFlags(false, false, AlertPresenter::message(error));
}

void CreateFeedbackModel::review()
{
    if (!manager_ || isReviewing_) {
        return;
    }
    isReviewing_ = true;
    reviewText_.clear();
    emit reviewChanged();
    QCoro::connect(runReview(), this, [] {});
}

QCoro::Task<void> CreateFeedbackModel::runReview()
{
    const QPointer<CreateFeedbackModel> self(this);
    const QList<FeedbackUploadAttachment> automatic = co_await collectAutomatic();
    if (!self) {
        co_return;
    }
    QFuture<QString> describing =
        QtConcurrent::run([automatic] { return FeedbackReviewText::describe(automatic); });
    const QString text = co_await describing;
    if (!self) {
        co_return;
    }
    reviewText_ = text;
    isReviewing_ = false;
    emit reviewChanged();
}
