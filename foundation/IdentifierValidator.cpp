#include "IdentifierValidator.h"

#include "IdentifierError.h"

void validateIdentifier(const QString& identifier)
{
    if (identifier.isEmpty()) {
        throw IdentifierError(identifier, QStringLiteral("it is empty"));
    }
    if (identifier.size() > maximumIdentifierLength) {
        throw IdentifierError(identifier.left(32) + QStringLiteral("…"),
                              QStringLiteral("it is longer than %1 characters").arg(maximumIdentifierLength));
    }
    if (identifier.startsWith(QLatin1Char('.'))) {
        throw IdentifierError(identifier, QStringLiteral("it starts with a dot"));
    }
    for (const QChar c : identifier) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                             u == '_' || u == '.' || u == '-';
        if (!allowed) {
            throw IdentifierError(identifier, QStringLiteral("only letters A-Z and a-z, digits, \"_\", \".\" "
                                                             "and \"-\" are allowed"));
        }
    }
}
