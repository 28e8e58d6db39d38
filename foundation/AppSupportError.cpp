#include "AppSupportError.h"

AppSupportError::AppSupportError(Kind kind, QString text) : kind_(kind), text_(std::move(text)) {}

AppSupportError AppSupportError::unableToCreateAppSupportDir(QString underlyingDescription)
{
    return AppSupportError(Kind::unableToCreateAppSupportDir, std::move(underlyingDescription));
}

AppSupportError AppSupportError::missingDir(QString text)
{
    return AppSupportError(Kind::missingDir, std::move(text));
}

QString AppSupportError::localizedDescription() const
{
    switch (kind_) {
    case Kind::unableToCreateAppSupportDir:
        return QStringLiteral("Unable to create Application Support directory: ") + text_;
    case Kind::missingDir:
        return QStringLiteral("Directory not found: ") + text_;
    }
    return text_;
}

QString AppSupportError::typeName() const
{
    return QStringLiteral("URL.AppSupportError");
}

QString AppSupportError::description() const
{
    const char* name = kind_ == Kind::missingDir ? "missingDir" : "unableToCreateAppSupportDir";
    return QStringLiteral("%1(\"%2\")").arg(QLatin1String(name), text_);
}

int AppSupportError::code() const
{
    return int(kind_);
}
