#include "AnalyticsRecordingTest.h"
#include "AwaitTask.h"
#include "EditorHandOff.h"
#include "EventWait.h"
#include "ExportState.h"
#include "ManualClock.h"
#include "SimpleError.h"
#include "VistrelDraft.h"

#include <gtest/gtest.h>

namespace {

using Status = EditorHandOff::Status;
using Style = EditorHandOff::StatusStyle;

const Status creating{"gearshape", 0.0F, "Creating vistrel...", Style::info, false, true};
const Status exporting{"gearshape", 0.0F, "Exporting...", Style::info, false};
const Status created{"checkmark.circle.fill", std::nullopt, "Vistrel created!", Style::success, true};
const Status exported{"checkmark.circle.fill", std::nullopt, "Export completed!", Style::success, true};
const Status publishing{"paperplane", 0.0F, "Publishing vistrel...", Style::info, false};
const Status published{"checkmark.circle.fill", std::nullopt, "Vistrel published successfully!",
                       Style::success, true};

Status failed(const QString& message)
{
    return Status{"xmark.circle.fill", std::nullopt, message, Style::error, true};
}

// The hand-off over a recording toast, a library whose save and upload are scripted, and a manual clock.
class EditorHandOffTest : public AnalyticsRecordingTest {
protected:
    EditorHandOffTest()
    {
        EditorHandOff::Dependencies dependencies;
        dependencies.clock = &clock_;
        dependencies.showStatus = [this](const Status& status) { statuses_.append(status); };
        dependencies.updateProgress = [this](float progress) { progress_.append(progress); };
        dependencies.saveDraft = [this](const VistrelDraft& draft) -> QCoro::Task<QString> {
            const VistrelDraft saved = draft;
            savedTitles_.append(saved.title);
            if (saveFailure_) {
                throw SimpleError(*saveFailure_);
            }
            co_return QStringLiteral("new-vistrel");
        };
        dependencies.publishVistrel = [this](const QString& vistrelId,
                                             const EditorHandOff::Progress& progress) -> QCoro::Task<void> {
            published_.append(vistrelId);
            for (const double value : uploadProgress_) {
                progress(value);
            }
            if (uploadFailure_) {
                throw SimpleError(*uploadFailure_);
            }
            co_return;
        };
        dependencies.showDiscover = [this] { ++discoverShown_; };
        dependencies.endEditorJob = [this] { ++endedJobs_; };
        handOff_ = std::make_unique<EditorHandOff>(std::move(dependencies));
        handOff_->observeEditorExportState(state_);
    }

    void runFlow(ExportOperation operation, const std::optional<QString>& error)
    {
        state_.setOperation(operation);
        state_.setIsExporting(true);
        state_.setProgress(0.5F);
        if (error) {
            state_.setError(error);
        }
        state_.setIsExporting(false);
    }

    // The names of the events sent from the `first`.
    static QStringList eventNames(qsizetype first)
    {
        QStringList names;
        for (const RecordingAnalyticsClient::Call& call : events().mid(first)) {
            names.append(call.eventType);
        }
        return names;
    }

    ManualClock clock_;
    ExportState state_;
    std::unique_ptr<EditorHandOff> handOff_;
    QList<Status> statuses_;
    QList<float> progress_;
    QStringList savedTitles_;
    QStringList published_;
    QList<double> uploadProgress_;
    std::optional<QString> saveFailure_;
    std::optional<QString> uploadFailure_;
    int discoverShown_ = 0;
    int endedJobs_ = 0;
};

VistrelDraft draftNamed(const QString& title)
{
    VistrelDraft draft;
    draft.title = title;
    return draft;
}

} // namespace

TEST_F(EditorHandOffTest, TheToastFollowsTheEditorsFlowsAndShowsAnErrorAlone)
{
    struct Case {
        const char* name;
        ExportOperation operation;
        std::optional<QString> error;
        QList<Status> shown;
    };
    for (const Case& test : {
             Case{"a create", ExportOperation::create, std::nullopt, {creating, created}},
             Case{"an export", ExportOperation::exportMedia, std::nullopt, {exporting, exported}},
             Case{"a failed export",
                  ExportOperation::exportMedia,
                  "Encoding failed",
                  {exporting, failed("Encoding failed")}},
             Case{"a failed create", ExportOperation::create, "No space", {creating, failed("No space")}},
         }) {
        SCOPED_TRACE(test.name);
        state_.setError(std::nullopt);
        state_.setProgress(0);
        statuses_.clear();
        progress_.clear();
        runFlow(test.operation, test.error);
        EXPECT_EQ(statuses_, test.shown);
        EXPECT_EQ(progress_, (QList<float>{0.5F}));
    }
}

TEST_F(EditorHandOffTest, ASavedDraftKeptLocalIsCountedAndDiscoverShowsOneAndAHalfSecondsLater)
{
    testing::internal::CaptureStdout();
    awaitTask(handOff_->saveAndPublish(draftNamed(QStringLiteral("Neon rain")), false));
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ(savedTitles_, QStringList{QStringLiteral("Neon rain")});
    EXPECT_TRUE(published_.isEmpty());
    EXPECT_EQ(printed, "✅ Vistrel saved to library successfully\n");
    EXPECT_EQ(endedJobs_, 1) << "the editor is emptied once its draft is saved";
    const QList<RecordingAnalyticsClient::Call> sent = events();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].eventType, QStringLiteral("vistrel_created"));
    EXPECT_EQ(sent[0].properties.value_or(QVariantMap()),
              (QVariantMap{{QStringLiteral("published"), false}}));
    clock_.advance(1499);
    EXPECT_EQ(discoverShown_, 0);
    clock_.advance(1);
    EXPECT_EQ(discoverShown_, 1);
}

TEST_F(EditorHandOffTest, APublishShowsItsProgressUnchangedThenItsOutcome)
{
    struct Case {
        const char* name;
        std::optional<QString> uploadFailure;
        QList<Status> shown;
        QStringList events;
        int discover;
        std::string printed;
    };
    for (const Case& test : {
             Case{"a good upload",
                  std::nullopt,
                  {publishing, published},
                  {"vistrel_created", "vistrel_published"},
                  1,
                  "✅ Vistrel saved to library successfully\nPublishing progress: 0.25\nPublishing progress: "
                  "1.5\n"
                  "✅ Vistrel published successfully\n"},
             Case{"a failed upload",
                  "Network down",
                  {publishing, failed("Publishing failed: Network down")},
                  {"vistrel_created"},
                  0,
                  "✅ Vistrel saved to library successfully\nPublishing progress: 0.25\nPublishing progress: "
                  "1.5\n"
                  "❌ Failed to publish vistrel: error(\"Network down\")\n"},
         }) {
        SCOPED_TRACE(test.name);
        statuses_.clear();
        progress_.clear();
        published_.clear();
        discoverShown_ = 0;
        const qsizetype firstEvent = events().size();
        uploadProgress_ = {0.25, 1.5};
        uploadFailure_ = test.uploadFailure;

        testing::internal::CaptureStdout();
        awaitTask(handOff_->saveAndPublish(draftNamed(QStringLiteral("Dunes")), true));
        // The progress reaches the toast through the event loop.
        processEventsUntil([&] { return progress_.size() == 2; });
        const std::string printed = testing::internal::GetCapturedStdout();

        EXPECT_EQ(published_, QStringList{QStringLiteral("new-vistrel")});
        EXPECT_EQ(endedJobs_, 1) << "saved, whatever the upload does";
        endedJobs_ = 0;
        EXPECT_EQ(statuses_, test.shown);
        EXPECT_EQ(progress_, (QList<float>{0.25F, 1.5F})) << "values above 1 pass unchanged";
        EXPECT_EQ(eventNames(firstEvent), test.events);
        EXPECT_EQ(printed, test.printed);
        clock_.advance(5000);
        EXPECT_EQ(discoverShown_, test.discover);
    }
}

TEST_F(EditorHandOffTest, AFailedSaveIsShownAndThrownBackWithNothingPublished)
{
    saveFailure_ = QStringLiteral("Disk full");
    testing::internal::CaptureStdout();
    EXPECT_THROW(awaitTask(handOff_->saveAndPublish(draftNamed(QStringLiteral("Dunes")), true)), SimpleError);
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ(printed, "❌ Failed to save vistrel to library: error(\"Disk full\")\n");
    EXPECT_EQ(statuses_, (QList<Status>{failed("Save failed: Disk full")}));
    EXPECT_TRUE(published_.isEmpty());
    EXPECT_TRUE(events().isEmpty());
    EXPECT_EQ(endedJobs_, 0) << "the editor keeps a draft that was not saved";
    clock_.advance(5000);
    EXPECT_EQ(discoverShown_, 0);
}
