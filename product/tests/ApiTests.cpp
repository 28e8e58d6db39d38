#include "Api.h"
#include "ApiError.h"
#include "EnvironmentOverride.h"
#include "Preferences.h"
#include "TemporaryFolderTest.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

TEST(ApiTests, BuildersAgreeAndKeepTheShapeOfEachEnvironment)
{
    EnvironmentOverride environment;
    environment.unset("VISTREL_BACKEND_URL");
    for (const Api api : allCases<Api>()) {
        SCOPED_TRACE(toRaw(api).toStdString());
        const QString base = configuredBackendBaseURL(api);
        if (base.isEmpty()) {
            continue;
        }
        EXPECT_EQ(endpointURL(api, ApiEndpoint::getAnnouncements),
                  functionURL(api, QStringLiteral("getAnnouncements")));
        EXPECT_EQ(functionURL(api, QString()), backendBaseURL(api));
        EXPECT_TRUE(base.endsWith(QLatin1Char('/')));
        EXPECT_TRUE(isValidBackendBaseURL(api, base));
        EXPECT_EQ(parsedEndpointURL(api, ApiEndpoint::getAnnouncements).toString(),
                  endpointURL(api, ApiEndpoint::getAnnouncements));
    }
    EXPECT_TRUE(configuredBackendBaseURL(Api::local).startsWith(QLatin1String("http://127.0.0.1:5001/")));
}

TEST(ApiTests, RawValuesAreExact)
{
    EXPECT_EQ(fromRaw<Api>(QStringLiteral("prod")), Api::prod);
    EXPECT_EQ(fromRaw<Api>(QStringLiteral("local")), Api::local);
    EXPECT_EQ(fromRaw<Api>(QStringLiteral("Prod")), std::nullopt);
    EXPECT_EQ(fromRaw<Api>(QStringLiteral("prod ")), std::nullopt);
    EXPECT_EQ(fromRaw<ApiEndpoint>(QStringLiteral("getAnnouncements")), ApiEndpoint::getAnnouncements);
    EXPECT_EQ(fromRaw<ApiEndpoint>(QStringLiteral("getannouncements")), std::nullopt);
}

TEST(ApiTests, LaunchArgumentsChooseTheEnvironment)
{
    EXPECT_EQ(apiFromArguments({QStringLiteral("Vistrel"), QStringLiteral("api-local")}), Api::local);
    EXPECT_EQ(apiFromArguments({QStringLiteral("Vistrel"), QStringLiteral("--api-dev")}), Api::dev);
    EXPECT_EQ(apiFromArguments({QStringLiteral("Vistrel"), QStringLiteral("--api-local")}), Api::local);
    EXPECT_EQ(apiFromArguments({QStringLiteral("Vistrel"), QStringLiteral("api-Local")}), Api::prod);
    EXPECT_EQ(apiFromArguments({QStringLiteral("Vistrel")}), Api::prod);
}

TEST(ApiTests, ErrorsShowTheirMessageAndSortByIt)
{
    EXPECT_EQ(ApiError(QStringLiteral("Invalid response")).localizedDescription(),
              QStringLiteral("Invalid response"));
    EXPECT_EQ(ApiError(QStringLiteral("a")), ApiError(QStringLiteral("a")));
    QList<ApiError> errors{ApiError(QStringLiteral("c")), ApiError(QStringLiteral("a")),
                           ApiError(QStringLiteral("b"))};
    std::sort(errors.begin(), errors.end());
    EXPECT_EQ(errors.at(0).message(), QStringLiteral("a"));
    EXPECT_EQ(errors.at(2).message(), QStringLiteral("c"));
}

class ApiOverrideTests : public TemporaryFolderTest {};

TEST_F(ApiOverrideTests, AnOverrideThatBreaksTheShapeFailsEveryCallBeforeSending)
{
    struct Case {
        Api api;
        QString base;
        bool valid;
    };
    const QList<Case> cases{
        {Api::local, QStringLiteral("http://127.0.0.1:40001/p/r/"), true},
        {Api::local, QStringLiteral("http://[::1]:40001/"), true},
        {Api::local, QStringLiteral("http://127.0.0.1:40001/p/r"), false},
        {Api::local, QStringLiteral("http://example.org/p/r/"), false},
        {Api::local, QStringLiteral("file:///tmp/"), false},
        {Api::local, QStringLiteral("http://127.0.0.1:1/?q=1/"), false},
        {Api::dev, QStringLiteral("https://functions.example.org/"), true},
        {Api::dev, QStringLiteral("http://functions.example.org/"), false},
        {Api::prod, QStringLiteral("https://user@functions.example.org/"), false},
        {Api::prod, QStringLiteral("not a url/"), false},
    };
    Preferences preferences(QStringLiteral("com.norvane.Vistrel"));
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.base.toStdString());
        preferences.setValue(backendBaseURLKey(entry.api), entry.base);
        EXPECT_EQ(backendBaseURL(entry.api, preferences), entry.base);
        if (entry.valid) {
            EXPECT_EQ(backendCallURL(entry.api, QStringLiteral("f"), preferences).toString(),
                      entry.base + "f");
        } else {
            try {
                backendCallURL(entry.api, QStringLiteral("f"), preferences);
                ADD_FAILURE() << "accepted";
            } catch (const ApiError& error) {
                EXPECT_EQ(error.message(), QStringLiteral("Invalid backend base URL: ") + entry.base);
            }
        }
    }
    preferences.removeValue(backendBaseURLKey(Api::local));
    EXPECT_EQ(backendBaseURL(Api::local, preferences), configuredBackendBaseURL(Api::local));
}

TEST_F(ApiOverrideTests, TheHostedEnvironmentsAreOffUntilTheBuildOrTheEnvironmentNamesThem)
{
    EnvironmentOverride environment;
    environment.unset("VISTREL_BACKEND_URL");
    Preferences preferences(QStringLiteral("com.norvane.Vistrel"));
    for (const Api api : {Api::dev, Api::prod}) {
        SCOPED_TRACE(toRaw(api).toStdString());
        EXPECT_EQ(configuredBackendBaseURL(api), QString());
        try {
            backendCallURL(api, QStringLiteral("f"), preferences);
            ADD_FAILURE() << "accepted";
        } catch (const ApiError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Backend not configured"));
        }
    }

    struct Case {
        Api api;
        QByteArray named;
        QString call;
    };
    const QList<Case> cases{
        {Api::prod, "https://functions.example.org/v1/",
         QStringLiteral("https://functions.example.org/v1/f")},
        {Api::dev, "https://dev.example.org/", QStringLiteral("https://dev.example.org/f")},
        {Api::local, "http://127.0.0.1:40001/p/r/", QStringLiteral("http://127.0.0.1:40001/p/r/f")},
        {Api::prod, "http://functions.example.org/", QString()},
        {Api::local, "http://example.org/", QString()},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.named.toStdString());
        environment.set("VISTREL_BACKEND_URL", entry.named);
        EXPECT_EQ(backendBaseURL(entry.api, preferences), QString::fromUtf8(entry.named));
        if (!entry.call.isEmpty()) {
            EXPECT_EQ(backendCallURL(entry.api, QStringLiteral("f"), preferences).toString(), entry.call);
        } else {
            EXPECT_THROW(backendCallURL(entry.api, QStringLiteral("f"), preferences), ApiError);
        }
    }
    // A preference override still comes first.
    preferences.setValue(backendBaseURLKey(Api::prod), QStringLiteral("https://override.example.org/"));
    EXPECT_EQ(backendBaseURL(Api::prod, preferences), QStringLiteral("https://override.example.org/"));
    preferences.removeValue(backendBaseURLKey(Api::prod));
}

} // namespace
