#include "EditorInspectorModel.h"

#include "AlertPresenter.h"
#include "AppLogger.h"
#include "StandardOutput.h"
#include "VistrelEditor.h"
#include "VistrelMetadataRules.h"

#include <QBuffer>
#include <QImage>
#include <QTimer>

namespace {

// The exception an exception pointer holds, alive for as long as the pointer.
const std::exception& heldException(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& held) {
        return held;
    }
}

QCoro::Task<void> runCreate(const QPointer<VistrelEditor>& target)
{
    const QPointer<VistrelEditor> editor = target;
    std::optional<QString> failure;
    std::exception_ptr error;
    try {
        QCoro::Task<void> creating = editor->createVistrel();
        co_await std::move(creating);
    } catch (const std::exception& caught) {
        failure = AlertPresenter::message(caught);
        error = std::current_exception();
    }
    if (failure) {
        AppLogger::error(QStringLiteral("Failed to create vistrel from editor: ") + *failure);
        QCoro::Task<void> alert = AlertPresenter::present(heldException(error));
        co_await std::move(alert);
    }
}

// Asks `editor` for the default thumbnail; `ended` runs once the request has ended, whatever came of it.
QCoro::Task<void> askForDefaultThumbnail(const QPointer<VistrelEditor>& target,
                                         const std::function<void()>& ended)
{
    const QPointer<VistrelEditor> editor = target;
    const std::function<void()> whenEnded = ended;
    QCoro::Task<void> made = editor->generateThumbnails(EditorInspectorModel::defaultThumbnailSeconds);
    co_await std::move(made);
    whenEnded();
}

} // namespace

EditorInspectorModel::EditorInspectorModel(QObject* parent) : QObject(parent) {}

QObject* EditorInspectorModel::editor() const
{
    return editor_.data();
}

void EditorInspectorModel::setEditor(QObject* editor)
{
    for (const QMetaObject::Connection& connection : std::as_const(connections_)) {
        disconnect(connection);
    }
    connections_.clear();
    // A default still to come belongs to the editor before.
    ++thumbnailGeneration_;
    defaultThumbnailPending_ = false;
    editor_ = qobject_cast<VistrelEditor*>(editor);
    if (editor_) {
        VistrelVideoEncoder* encoder = editor_->videoEncoder();
        for (const auto signal : {&VistrelEditor::draftChanged, &VistrelEditor::shouldPublishChanged,
                                  &VistrelEditor::currentAssetChanged, &VistrelEditor::isCreatingChanged,
                                  &VistrelEditor::hasBeenCreatedChanged}) {
            connections_ << connect(editor_, signal, this, &EditorInspectorModel::changed);
        }
        connections_
            << connect(editor_->exportState(), &ExportState::changed, this, &EditorInspectorModel::changed)
            << connect(encoder->outputInfo(), &VideoOutputInfo::changed, this, &EditorInspectorModel::changed)
            << connect(encoder->parameters(), &EncodingParameters::changed, this,
                       &EditorInspectorModel::changed)
            << connect(encoder, &VistrelVideoEncoder::isPassthroughChanged, this,
                       &EditorInspectorModel::changed)
            // A newly loaded movie gets the frame at 3 s; a trim keeps the user's pick.
            << connect(editor_, &VistrelEditor::loadFinished, this,
                       &EditorInspectorModel::scheduleDefaultThumbnail)
            // A movie shown in place of the loaded one (its keyframe-aligned copy, say) before
            // the default has come asks for none again: a second one could land after the
            // user's pick.
            << connect(editor_, &VistrelEditor::currentAssetChanged, this, [this] {
                   if (editor_->hasVideo() && !editor_->draft().thumbnail && !defaultThumbnailPending_) {
                       scheduleDefaultThumbnail();
                   }
               });
    }
    emit changed();
}

void EditorInspectorModel::scheduleDefaultThumbnail()
{
    if (!editor_ || !editor_->hasVideo()) {
        return;
    }
    const int generation = ++thumbnailGeneration_;
    defaultThumbnailPending_ = true;
    QTimer::singleShot(defaultThumbnailDelayMilliseconds, this, [this, generation] {
        if (generation != thumbnailGeneration_) {
            return;
        }
        if (!editor_ || !editor_->hasVideo()) {
            defaultThumbnailPending_ = false;
            return;
        }
        const QPointer<EditorInspectorModel> self(this);
        askForDefaultThumbnail(editor_, [self, generation] {
            if (self && generation == self->thumbnailGeneration_) {
                self->defaultThumbnailPending_ = false;
            }
        });
    });
}

QString EditorInspectorModel::title() const
{
    return editor_ ? editor_->draft().title : QString();
}

void EditorInspectorModel::setTitle(const QString& title)
{
    if (editor_ && title != editor_->draft().title) {
        VistrelDraft draft = editor_->draft();
        draft.title = title;
        editor_->setDraft(draft);
    }
}

QString EditorInspectorModel::tags() const
{
    return editor_ ? editor_->draft().tags : QString();
}

void EditorInspectorModel::setTags(const QString& tags)
{
    const QString stored = VistrelMetadataRules::sanitizedTags(tags);
    if (editor_ && stored != editor_->draft().tags) {
        VistrelDraft draft = editor_->draft();
        draft.tags = stored;
        editor_->setDraft(draft);
    }
}

QString EditorInspectorModel::details() const
{
    return editor_ ? editor_->draft().details : QString();
}

void EditorInspectorModel::setDetails(const QString& details)
{
    const QString stored =
        VistrelMetadataRules::leadingCharacters(details, VistrelMetadataRules::maximumDetailsLength);
    if (editor_ && stored != editor_->draft().details) {
        VistrelDraft draft = editor_->draft();
        draft.details = stored;
        editor_->setDraft(draft);
    }
}

QString EditorInspectorModel::linkTitle() const
{
    return editor_ ? editor_->draft().linkTitle : QString();
}

void EditorInspectorModel::setLinkTitle(const QString& linkTitle)
{
    const QString stored =
        VistrelMetadataRules::leadingCharacters(linkTitle, VistrelMetadataRules::maximumLinkTitleLength);
    if (editor_ && stored != editor_->draft().linkTitle) {
        VistrelDraft draft = editor_->draft();
        draft.linkTitle = stored;
        editor_->setDraft(draft);
    }
}

QString EditorInspectorModel::linkURL() const
{
    return editor_ ? editor_->draft().linkURL : QString();
}

void EditorInspectorModel::setLinkURL(const QString& linkURL)
{
    const QString stored = VistrelMetadataRules::normalizedLinkURL(linkURL);
    if (editor_ && stored != editor_->draft().linkURL) {
        VistrelDraft draft = editor_->draft();
        draft.linkURL = stored;
        editor_->setDraft(draft);
    }
}

QString EditorInspectorModel::category() const
{
    return editor_ && editor_->draft().category
               ? VistrelMetadataRules::categoryIdentifier(*editor_->draft().category)
               : QString();
}

void EditorInspectorModel::setCategory(const QString& identifier)
{
    if (!editor_) {
        return;
    }
    VistrelDraft draft = editor_->draft();
    draft.category = VistrelMetadataRules::categoryForIdentifier(identifier);
    if (draft.category != editor_->draft().category) {
        editor_->setDraft(draft);
    }
}

QString EditorInspectorModel::categoryTitle() const
{
    return editor_ && editor_->draft().category ? ::title(*editor_->draft().category) : QString();
}

QString EditorInspectorModel::categorySymbol() const
{
    return editor_ && editor_->draft().category ? symbol(*editor_->draft().category) : QString();
}

QVariantList EditorInspectorModel::categories()
{
    QVariantList list;
    for (int raw = int(VistrelCategory::abstract); raw <= int(VistrelCategory::other); ++raw) {
        const auto category = VistrelCategory(raw);
        list << QVariantMap{{QStringLiteral("id"), VistrelMetadataRules::categoryIdentifier(category)},
                            {QStringLiteral("title"), ::title(category)},
                            {QStringLiteral("symbol"), symbol(category)}};
    }
    return list;
}

qint64 EditorInspectorModel::limit() const
{
    const VistrelVideoEncoder& encoder = *editor_->videoEncoder();
    return VistrelEditor::fileSizeLimit(encoder.isPassthrough(),
                                        encoder.parameters()->compressionPercentage());
}

bool EditorInspectorModel::isCreateDisabled(const CreateInputs& in)
{
    if (in.isExporting || in.isCreating || in.hasBeenCreated || !in.hasVideo ||
        VistrelMetadataRules::storedTitle(in.title).isEmpty()) {
        return true;
    }
    if (!in.shouldPublish) {
        return false;
    }
    const qsizetype tagCount = VistrelMetadataRules::tags(in.tags).size();
    return !in.hasCategory || !in.hasThumbnail || tagCount < VistrelMetadataRules::minimumTagCount ||
           tagCount > VistrelMetadataRules::maximumTagCount || in.estimatedFileSize > in.fileSizeLimit;
}

bool EditorInspectorModel::isCreateDisabled() const
{
    if (!editor_) {
        return true;
    }
    const VistrelDraft& draft = editor_->draft();
    return isCreateDisabled(CreateInputs{
        .isExporting = editor_->exportState()->isExporting(),
        .isCreating = editor_->isCreating(),
        .hasBeenCreated = editor_->hasBeenCreated(),
        .hasVideo = editor_->hasVideo(),
        .title = draft.title,
        .shouldPublish = editor_->shouldPublish(),
        .hasCategory = draft.category.has_value(),
        .hasThumbnail = draft.thumbnail.has_value(),
        .tags = draft.tags,
        .estimatedFileSize = editor_->videoEncoder()->outputInfo()->estimatedFileSize(),
        .fileSizeLimit = limit(),
    });
}

QString EditorInspectorModel::sizeWarningText(bool shouldPublish, qint64 estimatedFileSize,
                                              qint64 fileSizeLimit)
{
    if (!shouldPublish || estimatedFileSize <= fileSizeLimit) {
        return {};
    }
    return QStringLiteral("Estimated file size (%1 MB) exceeds the %2 MB limit. Try lowering the quality or "
                          "trimming the video.")
        .arg(estimatedFileSize / 1'000'000)
        .arg(fileSizeLimit / 1'000'000);
}

QString EditorInspectorModel::sizeWarningText() const
{
    return editor_ ? sizeWarningText(editor_->shouldPublish(),
                                     editor_->videoEncoder()->outputInfo()->estimatedFileSize(), limit())
                   : QString();
}

QString EditorInspectorModel::createTitle() const
{
    return editor_ && editor_->shouldPublish() ? QStringLiteral("Create & Submit") : QStringLiteral("Create");
}

QString EditorInspectorModel::thumbnailSource() const
{
    if (!editor_ || !editor_->draft().thumbnail) {
        return {};
    }
    // The HEIC is decoded here; QML shows the PNG it becomes.
    const QImage image = QImage::fromData(editor_->draft().thumbnail->data);
    if (image.isNull()) {
        return {};
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

void EditorInspectorModel::appeared()
{
    StandardOutput::print(QStringLiteral("🔍 EditorInspectorView appeared"));
}

void EditorInspectorModel::browse()
{
    if (editor_ && !editor_->hasVideo()) {
        editor_->openVideoFile();
    }
}

void EditorInspectorModel::setThumbnailFromCurrentTime()
{
    if (editor_) {
        editor_->useCurrentFrameAsThumbnail();
    }
}

void EditorInspectorModel::create()
{
    if (editor_ && !isCreateDisabled()) {
        runCreate(editor_);
    }
}
