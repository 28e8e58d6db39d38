#pragma once

#include "AnalyticsClient.h"

#include <QList>
#include <QStringList>
#include <memory>

// Keeps what it is sent, for tests and for checking what a program reports.
class RecordingAnalyticsClient : public AnalyticsClient {
public:
    struct Event {
        QString name;
        QVariantMap properties;
    };
    struct Recorded {
        QList<std::pair<QString, QString>> userProperties;
        QList<Event> events;
        QStringList userIDs;
        QList<QVariantMap> userPropertySets;
    };

    explicit RecordingAnalyticsClient(std::shared_ptr<Recorded> recorded);

    void setUserProperty(const QString& name, const QString& value) override;
    void track(const QString& event, const QVariantMap& properties) override;
    void setUserID(const QString& userID) override;
    void setUserProperties(const QVariantMap& properties) override;

    // Makes the shared client a recording one and returns what it records.
    static std::shared_ptr<Recorded> install();

private:
    std::shared_ptr<Recorded> recorded_;
};
