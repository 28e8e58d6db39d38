#include "IpcError.h"

#include <array>

namespace {

constexpr std::array<const char*, 10> codeNames{
    "connectionFailed", "connectionClosed", "serverNotTrusted", "peerRefused",   "frameTooLarge",
    "malformedFrame",   "unknownRoute",     "invalidMessage",   "handlerFailed", "listenFailed",
};

} // namespace

IpcError::IpcError(Code code, QString message) : code_(code), message_(std::move(message)) {}

QString IpcError::localizedDescription() const
{
    return message_;
}

QString IpcError::codeName(Code code)
{
    return QString::fromLatin1(codeNames[size_t(code)]);
}

QString IpcError::description() const
{
    return codeName(code_) + QStringLiteral(": ") + message_;
}

QJsonObject IpcError::toJson() const
{
    return QJsonObject{{QStringLiteral("code"), codeName(code_)}, {QStringLiteral("message"), message_}};
}

IpcError IpcError::fromJson(const QJsonObject& object)
{
    const QString name = object.value(QStringLiteral("code")).toString();
    Code code = Code::handlerFailed;
    for (size_t i = 0; i < codeNames.size(); ++i) {
        if (name == QLatin1String(codeNames[i])) {
            code = Code(i);
        }
    }
    return IpcError(code, object.value(QStringLiteral("message")).toString());
}
