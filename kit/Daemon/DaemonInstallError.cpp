#include "DaemonInstallError.h"

DaemonInstallError::DaemonInstallError(DaemonStatus status, std::optional<QString> registrationError)
    : status_(status), registrationError_(std::move(registrationError))
{
}

std::optional<QString> DaemonInstallError::describe(const std::exception& registrationError)
{
    if (const auto* ours = dynamic_cast<const Error*>(&registrationError)) {
        return ours->localizedDescription();
    }
    return QString::fromUtf8(registrationError.what());
}

QString DaemonInstallError::localizedDescription() const
{
    QString text = QStringLiteral("Daemon installation failed. Final status: ") + toRaw(status_);
    if (registrationError_) {
        text += QStringLiteral("\nRegistration error: ") + *registrationError_;
    }
    return text;
}

QString DaemonInstallError::description() const
{
    return QStringLiteral("installFailed(status: %1, registrationError: %2)")
        .arg(toRaw(status_), registrationError_.value_or(QStringLiteral("nil")));
}
