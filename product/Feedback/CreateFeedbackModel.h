#pragma once

#include "AppLogger.h"
#include "CancellationToken.h"
#include "FeedbackCategory.h"
#include "FeedbackManager.h"
#include "FeedbackRowsModel.h"
#include "FeedbackUploadAttachment.h"
#include "SelectedFeedbackAttachment.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

// The create sheet's state and rules: the kind, the capped title and description, the e-mail address,
// the chosen files under their limits, and the submission. A bug report's recent logs and diagnostics
// go only while "Include recent app logs and diagnostics" is checked, and can be reviewed before they
// go. Cancelling aborts a running submission: nothing is sent after it and no callback follows.
class CreateFeedbackModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isBug READ isBug WRITE setIsBug NOTIFY feedbackTypeChanged)
    Q_PROPERTY(QStringList typeNames READ typeNames CONSTANT)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(
        QString descriptionText READ descriptionText WRITE setDescriptionText NOTIFY descriptionTextChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString titlePlaceholder READ titlePlaceholder NOTIFY feedbackTypeChanged)
    Q_PROPERTY(FeedbackRowsModel* attachments READ attachmentRows CONSTANT)
    Q_PROPERTY(int attachmentCount READ attachmentCount NOTIFY attachmentsChanged)
    Q_PROPERTY(bool canAddAttachments READ canAddAttachments NOTIFY attachmentsChanged)
    Q_PROPERTY(QString attachmentValidationMessage READ attachmentValidationMessage NOTIFY validationChanged)
    Q_PROPERTY(QString maximumNote READ maximumNote NOTIFY attachmentsChanged)
    Q_PROPERTY(
        bool includeAutomatic READ includeAutomatic WRITE setIncludeAutomatic NOTIFY includeAutomaticChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY submissionChanged)
    Q_PROPERTY(bool isCollectingLogs READ isCollectingLogs NOTIFY submissionChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY submissionChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY validationChanged)
    Q_PROPERTY(bool isReviewing READ isReviewing NOTIFY reviewChanged)
    Q_PROPERTY(QString reviewText READ reviewText NOTIFY reviewChanged)

public:
    static constexpr int maxAttachmentCount = 3;
    static constexpr qint64 maxAttachmentFileBytes = 10'000'000;
    static constexpr qint64 maxAttachmentTotalBytes = 20'000'000;

    // Shows a warning alert with one "OK" button.
    using AlertShower = std::function<void(const QString& title, const QString& message)>;

    // Works on FeedbackManager::shared(), alerts through the toolkit's presenter.
    explicit CreateFeedbackModel(QObject* parent = nullptr);
    CreateFeedbackModel(FeedbackManager& manager, AlertShower alerts, QObject* parent = nullptr);
    ~CreateFeedbackModel() override;

    FeedbackCategory feedbackType() const { return feedbackType_; }
    void setFeedbackType(FeedbackCategory type);
    bool isBug() const { return feedbackType_ == FeedbackCategory::bug; }
    void setIsBug(bool bug);
    // The picker's items: "Feature", then "Bug".
    QStringList typeNames() const;
    QString title() const { return title_; }
    void setTitle(const QString& title);
    QString descriptionText() const { return descriptionText_; }
    void setDescriptionText(const QString& text);
    QString email() const { return email_; }
    void setEmail(const QString& email);
    QString titlePlaceholder() const;

    const QList<SelectedFeedbackAttachment>& selectedAttachments() const { return selected_; }
    FeedbackRowsModel* attachmentRows() const { return rows_; }
    int attachmentCount() const { return int(selected_.size()); }
    qint64 totalAttachmentBytes() const;
    bool canAddAttachments() const { return selected_.size() < maxAttachmentCount; }
    // Empty when the files keep the limits (or the kind is not a bug report).
    QString attachmentValidationMessage() const;
    QString maximumNote() const;
    bool includeAutomatic() const { return includeAutomatic_; }
    void setIncludeAutomatic(bool include);
    bool isSubmitting() const { return isSubmitting_; }
    bool isCollectingLogs() const { return isCollectingLogs_; }
    QString errorMessage() const { return errorMessage_.value_or(QString()); }
    bool hasErrorMessage() const { return errorMessage_.has_value(); }
    bool canSubmit() const;
    bool isReviewing() const { return isReviewing_; }
    QString reviewText() const { return reviewText_; }

    static QString formattedBytes(qint64 bytes);

    // The files the picker returned, in its order: what breaks a limit is refused with one alert.
    Q_INVOKABLE void chooseAttachments(const QList<QUrl>& urls);
    Q_INVOKABLE void removeAttachment(const QString& id);
    Q_INVOKABLE void submit();
    // The close button and Cancel.
    Q_INVOKABLE void cancel();
    // Collects the automatic attachments now and shows exactly what would be sent.
    Q_INVOKABLE void review();

signals:
    void feedbackTypeChanged();
    void titleChanged();
    void descriptionTextChanged();
    void emailChanged();
    void attachmentsChanged();
    void validationChanged();
    void includeAutomaticChanged();
    void submissionChanged();
    void reviewChanged();
    // The presenter's two callbacks: an item was made; the sheet is to close.
    void created();
    void dismissRequested();

private:
    struct Loaded {
        QList<FeedbackUploadAttachment> attachments;
        std::optional<QString> error;
    };
    static Loaded loadSelectedAttachments(const QList<SelectedFeedbackAttachment>& selected);
    // A failure is logged at `action`, the submit() that started it.
    QCoro::Task<void> runSubmission(const quint64& generation, const AppLogger::Location& action);
    QCoro::Task<void> runReview();
    QCoro::Task<QList<FeedbackUploadAttachment>> collectAutomatic();
    void fail(const std::exception& error, const AppLogger::Location& action);
    void setSubmissionFlags(bool submitting, bool collecting, const std::optional<QString>& error);
    void setSelected(const QList<SelectedFeedbackAttachment>& selected);
    void emitValidationIfChanged(const std::function<void()>& change);

    QPointer<FeedbackManager> manager_;
    AlertShower alerts_;
    FeedbackCategory feedbackType_ = FeedbackCategory::feature;
    QString title_;
    QString descriptionText_;
    QString email_;
    QList<SelectedFeedbackAttachment> selected_;
    FeedbackRowsModel* rows_;
    bool includeAutomatic_ = true;
    bool isSubmitting_ = false;
    bool isCollectingLogs_ = false;
    std::optional<QString> errorMessage_;
    bool isReviewing_ = false;
    QString reviewText_;
    // Each submission's own; a cancelled one finds it changed and stops.
    quint64 generation_ = 0;
    CancellationToken cancellation_;
};
