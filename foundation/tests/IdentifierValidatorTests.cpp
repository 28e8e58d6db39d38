#include "IdentifierError.h"
#include "IdentifierValidator.h"

#include <gtest/gtest.h>

TEST(IdentifierValidatorTests, AcceptsFileNameSafeIdentifiers)
{
    for (const QString& id : {QStringLiteral("abc-123"), QStringLiteral("A.b_c"), QStringLiteral("x."),
                              QString(maximumIdentifierLength, QLatin1Char('a'))}) {
        EXPECT_NO_THROW(validateIdentifier(id)) << id.toStdString();
    }
}

TEST(IdentifierValidatorTests, RefusesWhatCouldEscapeOrHideAFile)
{
    const struct {
        QString id;
        const char* reason;
    } cases[] = {
        {QString(), "it is empty"},
        {QStringLiteral(".hidden"), "it starts with a dot"},
        {QStringLiteral(".."), "it starts with a dot"},
        {QStringLiteral("a/b"), "only letters"},
        {QStringLiteral("../x"), "it starts with a dot"},
        {QStringLiteral("with space"), "only letters"},
        {QStringLiteral("é"), "only letters"},
        {QString::fromUtf8("nul\0x", 5), "only letters"},
        {QString(maximumIdentifierLength + 1, QLatin1Char('a')), "longer than 128"},
    };
    for (const auto& c : cases) {
        try {
            validateIdentifier(c.id);
            ADD_FAILURE() << "accepted " << c.id.toStdString();
        } catch (const IdentifierError& error) {
            EXPECT_TRUE(error.localizedDescription().contains(QLatin1String(c.reason)))
                << error.localizedDescription().toStdString();
            EXPECT_TRUE(error.localizedDescription().startsWith(QLatin1String("Invalid identifier \"")));
        }
    }
}
