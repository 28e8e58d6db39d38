#include "AIReviewError.h"

AIReviewError::AIReviewError(Case kind, QString payload) : case_(kind), payload_(std::move(payload)) {}

QString AIReviewError::localizedDescription() const
{
    switch (case_) {
    case Case::missingAPIKey:
        return payload_;
    case Case::apiError:
        return QStringLiteral("API Error: ") + payload_;
    case Case::noThumbnail:
        return QStringLiteral("This submission has no thumbnail to analyse.");
    case Case::noPreview:
        return QStringLiteral("This submission has no preview video to analyse.");
    case Case::invalidURL:
        return QStringLiteral("Invalid URL");
    case Case::invalidResponse:
        return QStringLiteral("Received an unexpected response from Gemini.");
    }
    return {};
}
