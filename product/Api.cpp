/*
 * Chooses a backend and builds the addresses of its functions. A base address comes from a stored
 * override, else from the environment, else from the build's configuration, and a function's name
 * is appended to it as plain text. That is why a base must end with a slash. The endpoint helpers
 * only join the parts, while backendCallURL() validates the base first and throws when it is
 * unusable.
 */
#include "Api.h"

#include "ApiError.h"
#include "Preferences.h"
#include "StandardPreferences.h"

#include <QHostAddress>
#include <QtGlobal>

namespace {

const Preferences::Key<std::optional<QString>, OptionalBridge<QString>> baseOverrideKey(Api api)
{
    return {backendBaseURLKey(api), std::nullopt};
}

} // namespace

// The text is also the end of the preference key in backendBaseURLKey(), so changing it would
// orphan stored overrides.
QString toRaw(Api api)
{
    switch (api) {
    case Api::local:
        return QStringLiteral("local");
    case Api::dev:
        return QStringLiteral("dev");
    case Api::prod:
        return QStringLiteral("prod");
    }
    return {};
}

Api apiFromArguments(const QStringList& arguments)
{
    // The first match wins: "--api-dev --api-local" selects dev.
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("api-local") || argument == QLatin1String("--api-local")) {
            return Api::local;
        }
        if (argument == QLatin1String("api-dev") || argument == QLatin1String("--api-dev")) {
            return Api::dev;
        }
    }
    return Api::prod;
}

// Becomes the last part of the request's address, so it must match the name the backend serves.
QString toRaw(ApiEndpoint endpoint)
{
    switch (endpoint) {
    case ApiEndpoint::getAnnouncements:
        return QStringLiteral("getAnnouncements");
    }
    return {};
}

QString configuredBackendBaseURL(Api api)
{
    switch (api) {
    case Api::local:
        return QStringLiteral("http://127.0.0.1:5001/%1/%2/")
            .arg(QStringLiteral(VISTREL_BACKEND_DEV_PROJECT), QStringLiteral(VISTREL_BACKEND_REGION));
    case Api::dev:
        return QStringLiteral(VISTREL_BACKEND_DEV_URL);
    case Api::prod:
        return QStringLiteral(VISTREL_BACKEND_URL);
    }
    return {};
}

QString backendBaseURLEnvironmentVariable()
{
    return QStringLiteral("VISTREL_BACKEND_URL");
}

QString backendBaseURLKey(Api api)
{
    return QStringLiteral("NorvaneProduct.backendBaseURL.") + toRaw(api);
}

QString backendBaseURL(Api api, const Preferences& preferences)
{
    // A stored override counts even when it is empty; backendCallURL() then reports the backend as
    // not configured.
    if (const std::optional<QString> override = preferences.get(baseOverrideKey(api))) {
        return *override;
    }
    // One variable serves whichever api is selected, while overrides are stored for each api.
    const QString named = qEnvironmentVariable(qPrintable(backendBaseURLEnvironmentVariable()));
    return named.isEmpty() ? configuredBackendBaseURL(api) : named;
}

QString backendBaseURL(Api api)
{
    return backendBaseURL(api, standardPreferences());
}

QString endpointURL(Api api, ApiEndpoint endpoint)
{
    return backendBaseURL(api) + toRaw(endpoint);
}

QString functionURL(Api api, const QString& name)
{
    return backendBaseURL(api) + name;
}

QUrl parsedEndpointURL(Api api, ApiEndpoint endpoint)
{
    return QUrl(endpointURL(api, endpoint), QUrl::StrictMode);
}

bool isValidBackendBaseURL(Api api, const QString& base)
{
    const QUrl url(base, QUrl::StrictMode);
    // A query or fragment in the base would swallow the appended function name, and a missing
    // slash would merge it with the last path segment.
    if (!url.isValid() || !base.endsWith(QLatin1Char('/')) || url.host().isEmpty() ||
        !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) {
        return false;
    }
    if (api == Api::local) {
        const QHostAddress address(url.host());
        return url.scheme() == QLatin1String("http") && !address.isNull() && address.isLoopback();
    }
    return url.scheme() == QLatin1String("https");
}

QUrl backendCallURL(Api api, const QString& functionName, const Preferences& preferences)
{
    const QString base = backendBaseURL(api, preferences);
    if (base.isEmpty()) {
        // Tested before the validation, which would also refuse an empty base but with a less
        // fitting message.
        throw ApiError(QStringLiteral("Backend not configured"));
    }
    if (!isValidBackendBaseURL(api, base)) {
        throw ApiError(QStringLiteral("Invalid backend base URL: ") + base);
    }
    return QUrl(base + functionName, QUrl::StrictMode);
}

QUrl backendCallURL(Api api, const QString& functionName)
{
    return backendCallURL(api, functionName, standardPreferences());
}
