#include "StoreError.h"

StoreError::StoreError(Code code, QString description, std::optional<QString> failureReason)
    : code_(code), description_(std::move(description)), failureReason_(std::move(failureReason))
{
}

QString StoreError::description() const
{
    static const char* const names[] = {"",           "corrupt", "incompatibleModel", "invalidFetch",
                                        "validation", "io"};
    return QStringLiteral("StoreError.%1(%2)").arg(QLatin1String(names[int(code_)]), description_);
}

QString StoreError::platformDescription() const
{
    return QStringLiteral("Error Domain=%1 Code=%2 \"%3\"").arg(domain()).arg(code()).arg(description_);
}
