#include "BackendTransportError.h"

BackendTransportError::BackendTransportError(QNetworkReply::NetworkError networkError, QString errorString)
    : networkError_(networkError), errorString_(std::move(errorString))
{
}

QString BackendTransportError::localizedDescription() const
{
    return errorString_;
}

QString BackendTransportError::typeName() const
{
    return QStringLiteral("BackendTransportError");
}

QString BackendTransportError::description() const
{
    return QStringLiteral("transport(%1, \"%2\")").arg(int(networkError_)).arg(errorString_);
}

int BackendTransportError::code() const
{
    return int(networkError_);
}
