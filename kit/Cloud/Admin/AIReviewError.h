#pragma once

#include "Error.h"

// The errors of an AI review, each with its message.
class AIReviewError : public Error {
public:
    enum class Case { missingAPIKey, apiError, noThumbnail, noPreview, invalidURL, invalidResponse };

    explicit AIReviewError(Case kind, QString payload = {});

    Case errorCase() const { return case_; }
    QString payload() const { return payload_; }
    QString localizedDescription() const override;
    QString typeName() const override { return QStringLiteral("AIReviewError"); }

private:
    Case case_;
    QString payload_;
};
