#include "CompressionError.h"

QString CompressionError::localizedDescription() const
{
    return QStringLiteral("The operation couldn’t be completed. (%1 error %2.)").arg(typeName()).arg(code());
}

QString CompressionError::typeName() const
{
    return QStringLiteral("VistrelKit.CompressionError");
}

QString CompressionError::description() const
{
    return code_ == Code::compressionFailed ? QStringLiteral("compressionFailed")
                                            : QStringLiteral("decompressionFailed");
}
