#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class Preferences;

// The AI review's settings in the administration program's preferences: the two service endpoints, their
// API keys, and the address:port pairs of test stand-ins that may be reached over plain HTTP or on a
// local address. Keys are never shown.
class AIReviewSettings {
public:
    static inline const QString domain = QStringLiteral("com.norvane.vistrel-admin");
    static inline const QString visionEndpointKey = QStringLiteral("ai.visionEndpoint");
    static inline const QString geminiEndpointKey = QStringLiteral("ai.geminiEndpoint");
    static inline const QString testAllowedEndpointsKey = QStringLiteral("ai.testAllowedEndpoints");
    static QString defaultVisionEndpoint();
    static QString defaultGeminiEndpoint();

    explicit AIReviewSettings(Preferences& preferences);

    QUrl visionEndpoint() const;
    QUrl geminiEndpoint() const;
    QString visionKey() const;
    QString geminiKey() const;
    // "address:port" pairs, exactly as written.
    QStringList testAllowedEndpoints() const;
    // Whether `url` names a listed stand-in (its host and port exactly).
    bool isAllowedStandIn(const QUrl& url) const;

    // Sets one of the endpoint settings; throws SimpleError for an unknown name or an unusable value.
    void set(const QString& name, const QString& value);
    // The preference key of "vision" or "gemini"; throws SimpleError for any other service.
    static QString keyName(const QString& service);
    // The key is stored as given, trimmed.
    void setKey(const QString& service, const QString& key);
    // Every setting, with the keys shown only as whether they are set.
    QJsonObject redacted() const;

private:
    QString text(const QString& key, const QString& fallback = {}) const;
    // The file holds keys: only its owner may read it.
    void keepPrivate();

    Preferences& preferences_;
};
