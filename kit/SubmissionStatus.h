#pragma once

#include "RawEnumeration.h"

// The moderation state of a submission; the raw value is the case name.
enum class SubmissionStatus { pending, rejected, approved, cancelled };

template <> struct EnumerationCases<SubmissionStatus> {
    static constexpr std::array values{SubmissionStatus::pending, SubmissionStatus::rejected,
                                       SubmissionStatus::approved, SubmissionStatus::cancelled};
};

QString toRaw(SubmissionStatus status);
