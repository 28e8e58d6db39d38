#include "PublishController.h"

#include "Library.h"
#include "PreviewClipEncoder.h"
#include "SimpleError.h"
#include "StatusOverlay.h"
#include "SubmissionService.h"
#include "VistrelMetadataRules.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <cmath>

namespace {

Vistrel& storedVistrel(Library& library, const QString& vistrelId)
{
    Vistrel* vistrel = library.fetchVistrel(vistrelId);
    if (!vistrel) {
        throw SimpleError(QStringLiteral("Unable to get Vistrel with id ") + vistrelId);
    }
    return *vistrel;
}

std::optional<QString> unlessEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

} // namespace

PublishController::PublishController(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies))
{
}

std::optional<QString> PublishController::errorMessage(const QString& vistrelId) const
{
    const auto found = errors_.constFind(vistrelId);
    return found == errors_.constEnd() ? std::nullopt : std::optional(*found);
}

bool PublishController::publish(const QString& vistrelId, const Fields& fields)
{
    if (isPublishing(vistrelId)) {
        return false;
    }
    QCoro::connect(run(vistrelId, fields), this, [] {});
    return true;
}

void PublishController::saveChanges(const QString& vistrelId, const Fields& fields)
{
    ManagedObjectContext& context = dependencies_.library.dataStore().context();
    Vistrel& vistrel = storedVistrel(dependencies_.library, vistrelId);
    vistrel.setTitle(fields.title);
    vistrel.setDetails(fields.details);
    vistrel.setCategoryIdentifier(
        fields.category ? std::optional(VistrelMetadataRules::categoryIdentifier(*fields.category))
                        : std::nullopt);
    vistrel.setTags(fields.tagsCSV);
    vistrel.setLinkTitle(unlessEmpty(fields.linkTitle));
    vistrel.setLinkURL(unlessEmpty(fields.linkURL));
    try {
        context.save();
    } catch (...) {
        // Left unsaved, the values would go out with whatever the next save writes.
        context.rollback();
        throw;
    }
}

QCoro::Task<> PublishController::ensurePreviewClips(const QString& vistrelIdArgument)
{
    const QString vistrelId = vistrelIdArgument;
    Library& library = dependencies_.library;
    Vistrel& vistrel = storedVistrel(library, vistrelId);
    const QString id = vistrel.id();
    const QString small = QDir(library.thumbnailsUrl()).filePath(id + QStringLiteral("-preview.mov"));
    const QString large = library.largePreviewURL(id);
    const bool makeSmall = !QFileInfo::exists(small);
    const bool makeLarge = !QFileInfo::exists(large);
    if (!makeSmall && !makeLarge) {
        co_return;
    }
    library.prepare(vistrel);
    const QString video = library.cachedAssetURL(vistrel);
    const double timestamp = vistrel.thumbnailTimestamp();
    const double start = std::isfinite(timestamp) && timestamp >= 0 ? timestamp : 0.0;
    PreviewClipEncoder& encoder = dependencies_.clipEncoder;
    if (makeSmall) {
        QCoro::Task<> encoding =
            encoder.generatePreview(video, small, false, start, QSize(smallClipWidth, smallClipHeight));
        co_await encoding;
    }
    if (makeLarge) {
        QCoro::Task<> encoding =
            encoder.generatePreview(video, large, true, start, QSize(largeClipWidth, largeClipHeight));
        co_await encoding;
    }
}

QCoro::Task<> PublishController::run(const QString& vistrelIdArgument, const Fields& fieldsArgument)
{
    const QString vistrelId = vistrelIdArgument;
    const Fields fields = fieldsArgument;
    if (isPublishing(vistrelId)) {
        co_return;
    }
    publishing_.insert(vistrelId);
    errors_.remove(vistrelId);
    emit publishingChanged(vistrelId);
    emit errorMessageChanged(vistrelId);
    const QPointer<PublishController> self(this);
    std::optional<QString> failure;
    try {
        saveChanges(vistrelId, fields);
        QCoro::Task<> clips = ensurePreviewClips(vistrelId);
        co_await clips;
        StatusOverlay& overlay = dependencies_.statusOverlay;
        overlay.show(QStringLiteral("paperplane"), 0.0f, QStringLiteral("Publishing vistrel..."),
                     StatusOverlay::StatusStyle::info, false);
        const QPointer<StatusOverlay> progressTarget(&overlay);
        Vistrel& vistrel = storedVistrel(dependencies_.library, vistrelId);
        QCoro::Task<> upload = dependencies_.library.publish(
            vistrel, dependencies_.submissionService, [progressTarget](double fraction) {
                if (progressTarget) {
                    progressTarget->updateProgress(float(fraction));
                }
            });
        co_await upload;
    } catch (const std::exception& error) {
        const auto* typed = dynamic_cast<const Error*>(&error);
        failure = typed ? typed->localizedDescription() : QString::fromUtf8(error.what());
    }
    if (self) {
        finish(vistrelId, failure);
    }
}

void PublishController::finish(const QString& vistrelId, const std::optional<QString>& failure)
{
    StatusOverlay& overlay = dependencies_.statusOverlay;
    if (failure) {
        errors_.insert(vistrelId, *failure);
        overlay.show(QStringLiteral("xmark.circle.fill"), std::nullopt,
                     QStringLiteral("Publishing failed: ") + *failure, StatusOverlay::StatusStyle::error,
                     true);
    } else {
        overlay.show(QStringLiteral("checkmark.circle.fill"), std::nullopt,
                     QStringLiteral("Vistrel published successfully!"), StatusOverlay::StatusStyle::success,
                     true);
        // Only this vistrel's form: one opened for another meanwhile stays.
        if (dependencies_.publishVistrel && dependencies_.publishVistrel() == vistrelId &&
            dependencies_.closePublishForm) {
            dependencies_.closePublishForm();
        }
    }
    publishing_.remove(vistrelId);
    emit errorMessageChanged(vistrelId);
    emit publishingChanged(vistrelId);
}
