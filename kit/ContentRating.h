#pragma once

#include "RawEnumeration.h"

#include <QJsonValue>

// How much nudity or violence a vistrel shows; the raw value is the case name ("explicit" for
// `explicit_`, whose name is a keyword here).
enum class ContentRating { none, mild, explicit_ };

template <> struct EnumerationCases<ContentRating> {
    static constexpr std::array values{ContentRating::none, ContentRating::mild, ContentRating::explicit_};
};

QString toRaw(ContentRating rating);
// "None", "Mild", "Explicit".
QString title(ContentRating rating);
QString explanation(ContentRating rating);

// Coded as the raw string alone.
QJsonValue toJson(ContentRating rating);
// Throws DecodingError: type mismatch for anything but a string, data corrupted for another string.
ContentRating contentRatingFromJson(const QJsonValue& value);
