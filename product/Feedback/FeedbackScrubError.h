#pragma once

#include "SimpleError.h"

// An automatic attachment that could not be scrubbed, and is therefore not sent.
class FeedbackScrubError : public SimpleError {
public:
    using SimpleError::SimpleError;

    QString typeName() const override { return QStringLiteral("FeedbackScrubError"); }
};
