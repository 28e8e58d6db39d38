#include "Alert.h"

QVariantMap Alert::toVariantMap() const
{
    static const char* const styles[] = {"informational", "warning", "critical"};
    return {{QStringLiteral("style"), QString::fromLatin1(styles[int(style)])},
            {QStringLiteral("messageText"), messageText},
            {QStringLiteral("informativeText"), informativeText},
            {QStringLiteral("buttons"), buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : buttons}};
}
