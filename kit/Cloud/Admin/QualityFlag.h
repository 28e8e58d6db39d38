#pragma once

#include "RawEnumeration.h"

// One finding of an AI review, shown to the moderator by its raw text.
enum class QualityFlag {
    lowBitrate,
    veryShort,
    veryLong,
    unusualAspectRatio,
    possibleCopyright,
    watermark,
    lowVisualQuality,
    missingTags
};
template <> struct EnumerationCases<QualityFlag> {
    static constexpr std::array values{QualityFlag::lowBitrate,        QualityFlag::veryShort,
                                       QualityFlag::veryLong,          QualityFlag::unusualAspectRatio,
                                       QualityFlag::possibleCopyright, QualityFlag::watermark,
                                       QualityFlag::lowVisualQuality,  QualityFlag::missingTags};
};
QString toRaw(QualityFlag flag);
