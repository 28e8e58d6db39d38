#pragma once

#include "CloudKitManager.h"

#include <QObject>
#include <optional>
#include <qcoro/qcorotask.h>

// Counts of the published vistrels by resolution tier and by format for the administrator's dashboard.
// Reads one field of every record, newest first, in the largest pages; writes nothing.
class DashboardService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)

public:
    struct ResolutionTierStats {
        QString tier; // as stored, or "Unknown"
        qint64 count = 0;
        QString id() const { return tier; }
        bool operator==(const ResolutionTierStats&) const = default;
    };

    struct FormatStats {
        QString format; // "Standard", "Ultrawide" or "Unknown"
        qint64 count = 0;
        QString id() const { return format; }
        bool operator==(const FormatStats&) const = default;
    };

    // Stored tiers sort in this order; any other tier text, "QHD" among them, follows "Unknown".
    static QStringList tierOrder() { return {"HD", "2K", "4K", "5K+", "Unknown"}; }
    static QStringList formatOrder() { return {"Standard", "Ultrawide", "Unknown"}; }
    static constexpr double ultrawideThreshold = 2.2;

    explicit DashboardService(CloudKitManager& manager = CloudKitManager::shared(),
                              QObject* parent = nullptr);

    bool isLoading() const { return isLoading_; }
    // Cleared when an operation starts; nothing stores a text in it.
    const std::optional<QString>& lastError() const { return lastError_; }
    QString lastErrorText() const { return lastError_.value_or(QString()); }

    // Both throw the database's error unchanged; a record that fails to arrive counts as "Unknown".
    QCoro::Task<QList<ResolutionTierStats>> resolutionTierStats();
    QCoro::Task<QList<FormatStats>> formatStats();

signals:
    void isLoadingChanged(bool isLoading);
    void lastErrorChanged();

private:
    // Bucket text to count over every "Vistrel" record, reading only `key`.
    QCoro::Task<QList<std::pair<QString, qint64>>>
    countBuckets(const QString& key, const std::function<QString(const CloudRecord*)>& bucket,
                 const QStringList& order);
    void setLoading(bool loading);

    CloudKitManager& manager_;
    bool isLoading_ = false;
    std::optional<QString> lastError_;
};
