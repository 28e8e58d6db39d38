#include "LogExportError.h"

LogExportError::LogExportError(Kind kind, QString subject, QString reason)
    : kind_(kind), subject_(std::move(subject)), reason_(std::move(reason))
{
}

LogExportError LogExportError::unsupportedPredicate(const QString& predicate, const QString& reason)
{
    return LogExportError(Kind::unsupportedPredicate, predicate, reason);
}

LogExportError LogExportError::launchFailed(const QString& program, const QString& reason)
{
    return LogExportError(Kind::launchFailed, program, reason);
}

QString LogExportError::localizedDescription() const
{
    switch (kind_) {
    case Kind::unsupportedPredicate:
        return QStringLiteral("The log predicate “%1” cannot be translated into journal matches: %2")
            .arg(subject_, reason_);
    case Kind::launchFailed:
        return QStringLiteral("Unable to start %1: %2").arg(subject_, reason_);
    }
    return reason_;
}

QString LogExportError::typeName() const
{
    return QStringLiteral("LogExportError");
}

QString LogExportError::description() const
{
    const char* name = kind_ == Kind::launchFailed ? "launchFailed" : "unsupportedPredicate";
    return QStringLiteral("%1(\"%2\", \"%3\")").arg(QLatin1String(name), subject_, reason_);
}

int LogExportError::code() const
{
    return int(kind_);
}
