#pragma once

#include "RawEnumeration.h"

// Why a submission was rejected; the raw value is the case name.
enum class RejectionReason { fileQuality, contentQuality, copyright, duplicate };

template <> struct EnumerationCases<RejectionReason> {
    static constexpr std::array values{RejectionReason::fileQuality, RejectionReason::contentQuality,
                                       RejectionReason::copyright, RejectionReason::duplicate};
};

QString toRaw(RejectionReason reason);
QString title(RejectionReason reason);
QString explanation(RejectionReason reason);
QString advice(RejectionReason reason);
