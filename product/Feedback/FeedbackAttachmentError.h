#pragma once

#include "SimpleError.h"

// A chosen file that cannot be sent: unreadable, not a regular file, or grown past a limit.
class FeedbackAttachmentError : public SimpleError {
public:
    using SimpleError::SimpleError;

    QString typeName() const override { return QStringLiteral("FeedbackAttachmentError"); }
};
