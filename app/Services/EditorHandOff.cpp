#include "EditorHandOff.h"

#include "Analytics.h"
#include "ErrorDescriptions.h"
#include "ExportState.h"
#include "Library.h"
#include "SimpleError.h"
#include "StandardOutput.h"
#include "VistrelDraft.h"
#include "VistrelEvent.h"

#include <QPointer>
#include <memory>

namespace {

const QString checkmark = QStringLiteral("checkmark.circle.fill");

} // namespace

EditorHandOff::EditorHandOff(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies))
{
    if (!dependencies_.clock) {
        dependencies_.clock = &Clock::system();
    }
}

EditorHandOff::Dependencies EditorHandOff::savingInto(Library& library, SubmissionService& submissions)
{
    Dependencies dependencies;
    dependencies.saveDraft = [&library](const VistrelDraft& draft) -> QCoro::Task<QString> {
        const VistrelDraft saved = draft;
        QCoro::Task<QString> saving = library.saveVistrel(saved);
        co_return co_await saving;
    };
    dependencies.publishVistrel = [&library, &submissions](const QString& vistrelId,
                                                           const Progress& progress) -> QCoro::Task<void> {
        const QString identifier = vistrelId;
        const Progress report = progress;
        Vistrel* vistrel = library.fetchVistrel(identifier);
        if (!vistrel) {
            throw SimpleError(
                QStringLiteral("The saved vistrel %1 is no longer in the library").arg(identifier));
        }
        QCoro::Task<> publishing = library.publish(*vistrel, submissions, report);
        co_await publishing;
    };
    return dependencies;
}

void EditorHandOff::show(const QString& symbol, std::optional<float> progress, const QString& message,
                         StatusStyle style, bool autoDismiss, bool cancellable)
{
    if (dependencies_.showStatus) {
        dependencies_.showStatus(Status{symbol, progress, message, style, autoDismiss, cancellable});
    }
}

void EditorHandOff::showError(const QString& message)
{
    show(QStringLiteral("xmark.circle.fill"), std::nullopt, message, StatusStyle::error, true);
}

void EditorHandOff::observeEditorExportState(ExportState& exportState)
{
    // What was seen last of each property: the state announces every change in one signal.
    struct Seen {
        ExportOperation lastOperation = ExportOperation::exportMedia;
        bool wasExporting = false;
        float progress = 0;
        std::optional<QString> error;
    };
    auto seen = std::make_shared<Seen>();
    seen->progress = exportState.progress();
    seen->error = exportState.error();
    const QPointer<ExportState> state(&exportState);
    connect(&exportState, &ExportState::changed, this, [this, seen, state] {
        if (!state) {
            return;
        }
        if (state->isExporting() && !seen->wasExporting) {
            seen->lastOperation = state->operation();
            const bool creating = seen->lastOperation == ExportOperation::create;
            show(QStringLiteral("gearshape"), 0.0F,
                 creating ? QStringLiteral("Creating vistrel...") : QStringLiteral("Exporting..."),
                 StatusStyle::info, false, creating);
            seen->wasExporting = true;
        } else if (!state->isExporting() && seen->wasExporting) {
            if (!state->error()) {
                const bool creating = seen->lastOperation == ExportOperation::create;
                show(checkmark, std::nullopt,
                     creating ? QStringLiteral("Vistrel created!") : QStringLiteral("Export completed!"),
                     StatusStyle::success, true);
            }
            seen->wasExporting = false;
        }
        if (state->progress() != seen->progress) {
            seen->progress = state->progress();
            if (dependencies_.updateProgress) {
                dependencies_.updateProgress(seen->progress);
            }
        }
        if (state->error() != seen->error) {
            seen->error = state->error();
            if (seen->error) {
                showError(*seen->error);
            }
        }
    });
}

QCoro::Task<void> EditorHandOff::saveAndPublish(const VistrelDraft& draft, const bool& publish)
{
    const VistrelDraft saved = draft;
    const bool publishes = publish;
    const QPointer<EditorHandOff> self(this);
    QString vistrelId;
    try {
        if (!dependencies_.saveDraft) {
            throw SimpleError(QStringLiteral("The library takes no drafts"));
        }
        QCoro::Task<QString> saving = dependencies_.saveDraft(saved);
        vistrelId = co_await saving;
    } catch (const std::exception& error) {
        StandardOutput::print(QStringLiteral("❌ Failed to save vistrel to library: ") + description(error));
        if (self) {
            showError(QStringLiteral("Save failed: ") + localizedDescription(error));
        }
        throw;
    }
    if (!self) {
        co_return;
    }
    trackEvent(VistrelEvent::vistrelCreated,
               std::map<VistrelEventProperty, QVariant>{{VistrelEventProperty::published, publishes}});
    StandardOutput::print(QStringLiteral("✅ Vistrel saved to library successfully"));
    if (dependencies_.endEditorJob) {
        dependencies_.endEditorJob();
    }
    if (!publishes) {
        showDiscoverLater();
        co_return;
    }
    show(QStringLiteral("paperplane"), 0.0F, QStringLiteral("Publishing vistrel..."), StatusStyle::info,
         false);
    // The editor's create ends with the save; the upload goes on by itself.
    submit(vistrelId);
}

QCoro::Task<void> EditorHandOff::submit(const QString& vistrelId)
{
    const QString identifier = vistrelId;
    const QPointer<EditorHandOff> self(this);
    const Progress progress = [self](double value) {
        StandardOutput::print(QStringLiteral("Publishing progress: ") + QString::number(value));
        // Uploads may report from any thread; the toast is the main thread's.
        QMetaObject::invokeMethod(
            self.data(),
            [self, value] {
                if (self && self->dependencies_.updateProgress) {
                    self->dependencies_.updateProgress(float(value));
                }
            },
            Qt::QueuedConnection);
    };
    try {
        if (!dependencies_.publishVistrel) {
            throw SimpleError(QStringLiteral("Publishing is not available"));
        }
        QCoro::Task<void> publishing = dependencies_.publishVistrel(identifier, progress);
        co_await publishing;
    } catch (const std::exception& error) {
        StandardOutput::print(QStringLiteral("❌ Failed to publish vistrel: ") + description(error));
        if (self) {
            showError(QStringLiteral("Publishing failed: ") + localizedDescription(error));
        }
        co_return;
    }
    Analytics::track(name(VistrelEvent::vistrelPublished));
    if (self) {
        show(checkmark, std::nullopt, QStringLiteral("Vistrel published successfully!"), StatusStyle::success,
             true);
        showDiscoverLater();
    }
    StandardOutput::print(QStringLiteral("✅ Vistrel published successfully"));
}

void EditorHandOff::showDiscoverLater()
{
    std::erase_if(navigations_,
                  [](const std::unique_ptr<ScheduledCall>& call) { return !call->isPending(); });
    navigations_.push_back(dependencies_.clock->schedule(navigationDelayMilliseconds, this, [this] {
        if (dependencies_.showDiscover) {
            dependencies_.showDiscover();
        }
    }));
}
