#pragma once

#include "Clock.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ExportState;
class Library;
class SubmissionService;
struct VistrelDraft;

// The shell's side of the editor: the editor's export and create progress mirrored in the window's
// status toast, and each finished draft saved into the library (which empties the editor) and, when
// asked, published, with a return to Discover 1.5 s after a save or a successful publish. Main thread.
class EditorHandOff : public QObject {
    Q_OBJECT

public:
    enum class StatusStyle { success, error, warning, info };
    // One message of the status toast.
    struct Status {
        QString symbol;
        std::optional<float> progress;
        QString message;
        StatusStyle style = StatusStyle::info;
        bool autoDismiss = false;
        // The work it shows can be stopped from the toast (a running create).
        bool cancellable = false;
        bool operator==(const Status&) const = default;
    };
    using Progress = std::function<void(double)>;

    struct Dependencies {
        Clock* clock = nullptr;
        // The status toast: a message replacing the one shown, and the progress of the one shown.
        std::function<void(const Status&)> showStatus;
        std::function<void(float)> updateProgress;
        // Stores a finished draft in the library; the new vistrel's identifier. Throws.
        std::function<QCoro::Task<QString>(const VistrelDraft&)> saveDraft;
        // Uploads a stored vistrel for publication, reporting the upload's progress as it comes. Throws.
        std::function<QCoro::Task<void>(const QString&, const Progress&)> publishVistrel;
        // The Discover page.
        std::function<void()> showDiscover;
        // Empties the editor once its job is saved: the finished draft lives on in the library.
        std::function<void()> endEditorJob;
    };

    static constexpr qint64 navigationDelayMilliseconds = 1500;

    explicit EditorHandOff(Dependencies dependencies, QObject* parent = nullptr);

    // Drafts saved into `library` and published through `submissions`; the toast and the navigation
    // are left to the caller.
    static Dependencies savingInto(Library& library, SubmissionService& submissions);

    // Follows the editor's export state from now on: start, progress, end and error.
    void observeEditorExportState(ExportState& exportState);
    // The editor's "did create": saves the draft (a failure is shown and thrown back), then publishes
    // it when asked.
    QCoro::Task<void> saveAndPublish(const VistrelDraft& draft, const bool& publish);

private:
    QCoro::Task<void> submit(const QString& vistrelId);
    void showDiscoverLater();
    void show(const QString& symbol, std::optional<float> progress, const QString& message, StatusStyle style,
              bool autoDismiss, bool cancellable = false);
    void showError(const QString& message);

    Dependencies dependencies_;
    std::vector<std::unique_ptr<ScheduledCall>> navigations_;
};
