#include "EmailPredicate.h"

QRegularExpression emailPredicate()
{
    // Anchored as a whole, so a trailing line break does not slip past "$".
    return QRegularExpression(QRegularExpression::anchoredPattern(
        QStringLiteral("^[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,64}$")));
}
