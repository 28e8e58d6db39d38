#pragma once

#include "VistrelCategory.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>

class Library;
class PreviewClipEncoder;
class StatusOverlay;
class SubmissionService;

// Runs the publication of the user's vistrels: saves the edited fields, makes missing preview clips,
// hands the vistrel to the library and reports in the status overlay. A run outlives the form that
// started it. Main thread only.
class PublishController : public QObject {
    Q_OBJECT

public:
    // The edited values, already normalised by the form's rules.
    struct Fields {
        QString title;
        std::optional<VistrelCategory> category;
        QString tagsCSV;
        QString details;
        QString linkTitle;
        QString linkURL;
    };

    struct Dependencies {
        Library& library;
        SubmissionService& submissionService;
        StatusOverlay& statusOverlay;
        PreviewClipEncoder& clipEncoder;
        // The router's vistrel under publication, and the way to close the form.
        std::function<QString()> publishVistrel;
        std::function<void()> closePublishForm;
    };

    static constexpr int smallClipWidth = 640;
    static constexpr int smallClipHeight = 400;
    static constexpr int largeClipWidth = 1920;
    static constexpr int largeClipHeight = 1200;

    explicit PublishController(Dependencies dependencies, QObject* parent = nullptr);

    Library& library() const { return dependencies_.library; }
    bool isPublishing(const QString& vistrelId) const { return publishing_.contains(vistrelId); }
    // The last failure's description; kept until the next run of that vistrel starts.
    std::optional<QString> errorMessage(const QString& vistrelId) const;

    // Refused (false) while a run of the same vistrel is in progress.
    bool publish(const QString& vistrelId, const Fields& fields);
    // The whole run; finishes with the outcome shown, never throws.
    QCoro::Task<> run(const QString& vistrelId, const Fields& fields);

    // Writes the fields into the stored vistrel and saves; a failed save is rolled back. Throws.
    void saveChanges(const QString& vistrelId, const Fields& fields);
    // Makes the clips whose files are missing, from the thumbnail's time (0 when not a finite time >= 0).
    QCoro::Task<> ensurePreviewClips(const QString& vistrelId);

signals:
    void publishingChanged(const QString& vistrelId);
    void errorMessageChanged(const QString& vistrelId);

private:
    void finish(const QString& vistrelId, const std::optional<QString>& failure);

    Dependencies dependencies_;
    QSet<QString> publishing_;
    QHash<QString, QString> errors_;
};
