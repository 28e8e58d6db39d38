#pragma once

#include "Clock.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Counts what card promotion does and writes throttled detail lines and, one second after activity
// begins, a summary of the counters; only while the card promotion diagnostics switch is on.
// Counters, the summary flag and the throttle maps are guarded by `lock`; no output is written while
// it is held.
class CardPromotionDiagnostics {
public:
    struct Counters {
        qint64 suppressedTrackingCallbacks = 0;
        qint64 scrollExits = 0;
        qint64 hostPasses = 0;
        qint64 scrollingHostPasses = 0;
        qint64 trackingHostPasses = 0;
        qint64 scrollingTrackingHostPasses = 0;
        qint64 stateWrites = 0;
        qint64 hostResolutionSamples = 0;
        qint64 sourceUpdates = 0;
        qint64 publishedSnapshots = 0;
        qint64 skippedPublishes = 0;
        qint64 trackingViewUpdates = 0;
        qint64 framePreferenceReductions = 0;
        qint64 framePreferenceEntries = 0;
        qint64 framePreferenceMaxTotal = 0;
        qint64 payloadPreferenceReductions = 0;
        qint64 payloadPreferenceEntries = 0;
        qint64 payloadPreferenceMaxTotal = 0;
        qint64 scrollingFramePreferenceReductions = 0;
        qint64 scrollingFramePreferenceEntries = 0;
        qint64 scrollingPayloadPreferenceReductions = 0;
        qint64 scrollingPayloadPreferenceEntries = 0;
        qint64 violations = 0;
        bool operator==(const Counters&) const = default;
    };
    using Writer = std::function<void(const QString& line)>;

    // Writes to standard output and the application logger.
    CardPromotionDiagnostics(bool enabled, Clock& clock, Writer writer = {});
    ~CardPromotionDiagnostics();

    static CardPromotionDiagnostics& shared();

    const bool enabled;
    QMutex lock;
    Counters counters;

    // Lock not held.
    void log(const QString& message);
    void log(const std::optional<QString>& message);
    static QString describeFrame(const QRectF& frame);
    static QString describeLocation(const std::optional<QPointF>& location);
    static QString describe(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

    // Lock held.
    bool shouldLogDetail(const QString& key, const QString& signature, double minimumInterval);
    void scheduleSummary();
    std::optional<QString> makeSummary();
    void recordPreferenceReduction(const QString& kind, qint64 entries, qint64 total, bool isScrolling);
    std::optional<QString> recordCancelExit(const QString& hostName, const QString& idText);

    // Takes the lock.
    void emitSummary();
    void recordHostPass(const QString& hostName, bool isScrolling, bool trackingEnabled, bool hasActive);
    void recordStateWrite(const QString& hostName, const QString& field, bool isScrolling);
    // Adds one to a counter and schedules a summary, when enabled.
    void count(qint64 Counters::*counter);

private:
    Clock& clock_;
    Writer writer_;
    // The summary runs on this object's thread and never after the instance is gone.
    std::unique_ptr<QObject> context_;
    std::unique_ptr<ScheduledCall> summary_;
    bool summaryScheduled_ = false;
    QHash<QString, QString> lastDetailSignatures_;
    QHash<QString, double> lastDetailLogTimes_;
};
