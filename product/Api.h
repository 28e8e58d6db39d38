#pragma once

#include "RawEnumeration.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <array>
#include <optional>

class Preferences;

// The backend environment, chosen once at launch and handed to every backend user.
enum class Api { local, dev, prod };

template <> struct EnumerationCases<Api> {
    static constexpr std::array values{Api::local, Api::dev, Api::prod};
};
QString toRaw(Api api);

// "api-local"/"--api-local" select local, "api-dev"/"--api-dev" dev, anything else prod.
Api apiFromArguments(const QStringList& arguments);

// Backend functions addressed by a case rather than by a free name.
enum class ApiEndpoint { getAnnouncements };

template <> struct EnumerationCases<ApiEndpoint> {
    static constexpr std::array values{ApiEndpoint::getAnnouncements};
};
QString toRaw(ApiEndpoint endpoint);

// The base URL of the environment's functions, ending with "/": the standard domain's
// "NorvaneProduct.backendBaseURL.<env>" when set, else the environment variable VISTREL_BACKEND_URL
// when set, else the build's value. Empty when none names one: the backend is then off.
QString backendBaseURL(Api api);
QString backendBaseURL(Api api, const Preferences& preferences);
// The build's base, without any override: the loopback one for local, VISTREL_BACKEND_DEV_URL and
// VISTREL_BACKEND_URL of the build (empty unless given) for dev and prod.
QString configuredBackendBaseURL(Api api);
// The name of the environment variable that names the base.
QString backendBaseURLEnvironmentVariable();
// The standard-domain key that overrides an environment's base.
QString backendBaseURLKey(Api api);

// The base followed directly by the endpoint's case name.
QString endpointURL(Api api, ApiEndpoint endpoint);
// The base followed directly by `name`, unchanged.
QString functionURL(Api api, const QString& name);
// endpointURL's text, parsed.
QUrl parsedEndpointURL(Api api, ApiEndpoint endpoint);

// Whether a base keeps the environment's shape: https for the hosted ones, plain http to a loopback
// address for the local one, a trailing "/", nothing after the path.
bool isValidBackendBaseURL(Api api, const QString& base);
// The URL a call posts to; throws ApiError("Backend not configured") when no base is named and
// ApiError("Invalid backend base URL: <base>") for a base that breaks the shape, so nothing is sent.
QUrl backendCallURL(Api api, const QString& functionName);
QUrl backendCallURL(Api api, const QString& functionName, const Preferences& preferences);
