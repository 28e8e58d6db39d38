#include "ApiError.h"

ApiError::ApiError(QString message) : SimpleError(std::move(message)) {}

QString ApiError::typeName() const
{
    return QStringLiteral("ApiError");
}

std::strong_ordering ApiError::operator<=>(const ApiError& other) const
{
    const int order = QString::compare(message(), other.message(), Qt::CaseSensitive);
    return order < 0 ? std::strong_ordering::less
                     : (order > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}
