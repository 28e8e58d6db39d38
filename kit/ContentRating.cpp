#include "ContentRating.h"

#include "DecodingError.h"

namespace {

struct Texts {
    const char* raw;
    const char* title;
    const char* explanation;
};

constexpr Texts texts[] = {
    {"none", "None", "Contains no elements of nudity, sexual or violent nature"},
    {"mild", "Mild", "Contains some non-explicit elements of nudity or violence"},
    {"explicit", "Explicit", "Contains explicit elements of sexual or violent nature"},
};
static_assert(std::size(texts) == EnumerationCases<ContentRating>::values.size());

} // namespace

QString toRaw(ContentRating rating)
{
    return QString::fromUtf8(texts[int(rating)].raw);
}

QString title(ContentRating rating)
{
    return QString::fromUtf8(texts[int(rating)].title);
}

QString explanation(ContentRating rating)
{
    return QString::fromUtf8(texts[int(rating)].explanation);
}

QJsonValue toJson(ContentRating rating)
{
    return toRaw(rating);
}

ContentRating contentRatingFromJson(const QJsonValue& value)
{
    if (!value.isString()) {
        throw DecodingError(DecodingError::Kind::typeMismatch, QString(),
                            QStringLiteral("Expected to decode String but found another value instead."));
    }
    const std::optional<ContentRating> rating = fromRaw<ContentRating>(value.toString());
    if (!rating) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, QString(),
                            QStringLiteral("Cannot initialize ContentRating from invalid String value %1")
                                .arg(value.toString()));
    }
    return *rating;
}
