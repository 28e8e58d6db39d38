#pragma once

#include <QString>

// One top-level block of the acknowledgements, as the rich text a Text item shows.
struct AcknowledgementsBlock {
    enum class Kind { text, code };

    QString richText;
    Kind kind = Kind::text;

    bool operator==(const AcknowledgementsBlock&) const = default;
};
