/*
 * Supplies an error's two texts: the bare message, and the code's name with the message.
 */
#include "ServiceError.h"

ServiceError::ServiceError(Code code, QString message) : code_(code), message_(std::move(message)) {}

QString ServiceError::localizedDescription() const
{
    return message_;
}

QString ServiceError::description() const
{
    // Indexed by the code's number, so the order must match the enum: 3 gives "machServiceCount".
    static const char* const names[] = {"notInBundle",      "launchDaemonMissing", "invalidLaunchDaemon",
                                        "machServiceCount", "unsafeUnitFile",      "commandFailed",
                                        "loginItemFailed"};
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(names[int(code_)]), message_);
}
