#pragma once

#include "Error.h"

#include <QString>

// Why creating or publishing a vistrel stopped: a wrapped failure of the export or of publishing, or
// a missing piece of the draft.
class CreateAndPublishError : public Error {
public:
    enum class Case {
        exportFailed,
        publishFailed,
        missingTitle,
        missingCategory,
        noVideoLoaded,
        missingThumbnail
    };

    static CreateAndPublishError exportFailed(const QString& description);
    static CreateAndPublishError publishFailed(const QString& description);
    explicit CreateAndPublishError(Case value) : case_(value) {}

    Case errorCase() const { return case_; }
    // The wrapped error's description; empty for the other cases.
    QString wrappedDescription() const { return wrapped_; }

    QString localizedDescription() const override;
    QString typeName() const override { return QStringLiteral("CreateAndPublishError"); }

private:
    CreateAndPublishError(Case value, QString wrapped) : case_(value), wrapped_(std::move(wrapped)) {}

    Case case_;
    QString wrapped_;
};
