/*
 * Carries a message and a code, and renders them either as the bare message or as the code's name
 * around it.
 */
#include "DesktopPictureError.h"

DesktopPictureError::DesktopPictureError(Code code, QString message)
    : code_(code), message_(std::move(message))
{
}

QString DesktopPictureError::localizedDescription() const
{
    return message_;
}

QString DesktopPictureError::description() const
{
    // Indexed by the enum's value, so the names must keep the order of `Code`.
    static const char* const names[] = {"commandFailed", "unreadableImage", "unsupportedScreen",
                                        "displayUnavailable"};
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(names[int(code_)]), message_);
}
