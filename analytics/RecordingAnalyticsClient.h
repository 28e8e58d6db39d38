#pragma once

#include "AnalyticsClient.h"

#include <QList>

// Keeps every call in order, for tests and for checking what a program would send; with a file path
// it also appends each call to that file as one JSON line (the file is made 0600).
class RecordingAnalyticsClient : public AnalyticsClient {
public:
    struct Call {
        enum class Kind { userProperties, userId, event, discard };
        Kind kind = Kind::event;
        QString eventType;
        std::optional<QVariantMap> properties;
        std::optional<QString> userId;
        bool operator==(const Call&) const = default;
    };

    explicit RecordingAnalyticsClient(QString filePath = {});

    void setUserProperties(const QVariantMap& properties) override;
    void setUserId(const std::optional<QString>& userId) override;
    void track(const QString& eventType, const std::optional<QVariantMap>& properties) override;
    void discardPending() override;

    const QList<Call>& calls() const { return calls_; }
    // The JSON line a call is written as.
    static QByteArray jsonLine(const Call& call);

private:
    void record(Call call);

    QString filePath_;
    QList<Call> calls_;
};
