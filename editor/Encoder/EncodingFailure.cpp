#include "EncodingFailure.h"

#include "Error.h"

EncodingFailure EncodingFailure::from(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Error& known) {
        return EncodingFailure{known.typeName(), known.code(), known.localizedDescription()};
    } catch (const std::exception& other) {
        return EncodingFailure{QStringLiteral("std::exception"), 0, QString::fromUtf8(other.what())};
    } catch (...) {
        return EncodingFailure{QStringLiteral("unknown"), 0, QStringLiteral("unknown error")};
    }
}

QJsonObject EncodingFailure::toJson() const
{
    return QJsonObject{{"domain", domain}, {"code", code}, {"message", message}};
}
