#include "AIReviewSettings.h"

#include "AIReviewService.h"
#include "Preferences.h"
#include "SimpleError.h"

#include <QFile>
#include <QJsonArray>
#include <sys/stat.h>

QString AIReviewSettings::defaultVisionEndpoint()
{
    return QStringLiteral("https://vision.googleapis.com/v1/images:annotate");
}

QString AIReviewSettings::defaultGeminiEndpoint()
{
    return QStringLiteral(
        "https://generativelanguage.googleapis.com/v1beta/models/gemini-2.5-flash:generateContent");
}

AIReviewSettings::AIReviewSettings(Preferences& preferences) : preferences_(preferences) {}

QString AIReviewSettings::text(const QString& key, const QString& fallback) const
{
    const QVariant value = preferences_.value(key);
    return value.typeId() == QMetaType::QString && !value.toString().isEmpty() ? value.toString() : fallback;
}

QUrl AIReviewSettings::visionEndpoint() const
{
    return QUrl(text(visionEndpointKey, defaultVisionEndpoint()));
}

QUrl AIReviewSettings::geminiEndpoint() const
{
    return QUrl(text(geminiEndpointKey, defaultGeminiEndpoint()));
}

QString AIReviewSettings::visionKey() const
{
    return text(AIReviewService::visionKeyDefaultsKey);
}

QString AIReviewSettings::geminiKey() const
{
    return text(AIReviewService::geminiKeyDefaultsKey);
}

QStringList AIReviewSettings::testAllowedEndpoints() const
{
    return text(testAllowedEndpointsKey).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

bool AIReviewSettings::isAllowedStandIn(const QUrl& url) const
{
    if (url.port() < 0) {
        return false;
    }
    const QString host =
        url.host().contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(url.host()) : url.host();
    return testAllowedEndpoints().contains(QStringLiteral("%1:%2").arg(host).arg(url.port()));
}

void AIReviewSettings::set(const QString& name, const QString& value)
{
    if (name == visionEndpointKey || name == geminiEndpointKey) {
        const QUrl url(value, QUrl::StrictMode);
        if (!url.isValid() || (url.scheme() != "https" && url.scheme() != "http") || url.host().isEmpty()) {
            throw SimpleError(QStringLiteral("“%1” is not an http or https address").arg(value));
        }
    } else if (name == testAllowedEndpointsKey) {
        for (const QString& pair : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QUrl url(QStringLiteral("http://") + pair);
            if (!url.isValid() || url.port() < 0 || url.path().size() > 0) {
                throw SimpleError(QStringLiteral("“%1” is not an address:port pair").arg(pair));
            }
        }
    } else {
        throw SimpleError(QStringLiteral("“%1” is not a setting: give %2, %3 or %4")
                              .arg(name, visionEndpointKey, geminiEndpointKey, testAllowedEndpointsKey));
    }
    preferences_.setValue(name, value);
}

QString AIReviewSettings::keyName(const QString& service)
{
    if (service == "vision") {
        return AIReviewService::visionKeyDefaultsKey;
    }
    if (service == "gemini") {
        return AIReviewService::geminiKeyDefaultsKey;
    }
    throw SimpleError(QStringLiteral("“%1” is not a service: give vision or gemini").arg(service));
}

void AIReviewSettings::setKey(const QString& service, const QString& key)
{
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty()) {
        throw SimpleError(QStringLiteral("No key was given on standard input"));
    }
    const QString name = keyName(service);
    // A new file is made private from the start, an existing one before the key goes in.
    const mode_t previous = ::umask(077);
    keepPrivate();
    preferences_.setValue(name, trimmed);
    keepPrivate();
    ::umask(previous);
}

void AIReviewSettings::keepPrivate()
{
    if (QFile::exists(preferences_.filePath())) {
        ::chmod(QFile::encodeName(preferences_.filePath()).constData(), 0600);
    }
}

QJsonObject AIReviewSettings::redacted() const
{
    return {{visionEndpointKey, visionEndpoint().toString()},
            {geminiEndpointKey, geminiEndpoint().toString()},
            {testAllowedEndpointsKey, QJsonArray::fromStringList(testAllowedEndpoints())},
            {AIReviewService::visionKeyDefaultsKey, visionKey().isEmpty() ? "not set" : "set"},
            {AIReviewService::geminiKeyDefaultsKey, geminiKey().isEmpty() ? "not set" : "set"}};
}
